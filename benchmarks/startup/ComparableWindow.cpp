// The floor of the start-up measurement beside the bare window: a Qt Widgets program whose first
// window holds about what a desktop program's does (a menu bar of four menus, a sidebar list, a
// scroll area of 20 labels and four buttons) at the program's own first size, and does nothing else.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Comparable Qt window"));

    const char* menus[] = {"File", "Edit", "View", "Help"};
    for (const char* title : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 1; i <= 4; ++i)
            menu->addAction(QStringLiteral("%1 action %2").arg(QString::fromLatin1(title)).arg(i));
    }

    auto* central = new QWidget(&window);
    auto* row = new QHBoxLayout(central);
    auto* sidebar = new QListWidget(central);
    sidebar->addItems({QStringLiteral("Timeline"), QStringLiteral("Weekly review"), QStringLiteral("Statistics"),
                       QStringLiteral("Reports"), QStringLiteral("Projects"), QStringLiteral("Tags"),
                       QStringLiteral("People")});
    sidebar->setFixedWidth(220);
    row->addWidget(sidebar);

    auto* content = new QVBoxLayout;
    auto* scroll = new QScrollArea(central);
    auto* labels = new QWidget(scroll);
    auto* column = new QVBoxLayout(labels);
    for (int i = 1; i <= 20; ++i)
        column->addWidget(new QLabel(QStringLiteral("Entry %1: a line of text as a log shows it").arg(i), labels));
    scroll->setWidget(labels);
    scroll->setWidgetResizable(true);
    content->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    for (const char* title : {"New entry", "Today", "Previous", "Next"})
        buttons->addWidget(new QPushButton(QString::fromLatin1(title), central));
    content->addLayout(buttons);
    row->addLayout(content, 1);

    window.setCentralWidget(central);
    window.resize(1440, 900);
    window.show();
    return app.exec();
}
