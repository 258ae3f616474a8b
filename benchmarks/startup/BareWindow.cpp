// The yardstick of the start-up measurement: a Qt Widgets program that shows one empty main
// window of the program's own first size and does nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(1440, 900);
    window.show();
    return app.exec();
}
