#pragma once

// A window that stays open while the interface language changes must come to look as one opened
// in the new language: the same texts in its widgets and its menus, and the same picture.
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "ui/controls/ToneLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavel::test {

// Every text a user can read or hear in a window, one line each: labels, buttons, menus and
// their items, placeholders, tab titles, tooltips and accessible names of what shows, and the
// menus of what shows (a menu opened later is rendered now). A text another widget paints itself
// is seen in the picture only.
inline QStringList textsOf(const QWidget& root)
{
    QStringList texts;
    auto add = [&texts](const char* kind, const QString& text) {
        if (!text.isEmpty())
            texts << QString::fromLatin1(kind) + u": " + text;
    };
    auto visit = [&](const QWidget& w) {
        add("window", w.isWindow() ? w.windowTitle() : QString());
        add("tooltip", w.toolTip());
        add("accessible", w.accessibleName());
        if (auto* line = qobject_cast<const QLineEdit*>(&w))
            add("placeholder", line->placeholderText());
        else if (auto* tabs = qobject_cast<const QTabBar*>(&w))
            for (int i = 0; i < tabs->count(); ++i)
                add("tab", tabs->tabText(i));
        else if (auto* box = qobject_cast<const QGroupBox*>(&w))
            add("group", box->title());
        else if (auto* menu = qobject_cast<const QMenu*>(&w))
            add("menu", menu->title());
        else if (auto* tone = qobject_cast<const ToneLabel*>(&w))
            add("text", tone->text());
        else if (const int p = w.metaObject()->indexOfProperty("text"); p >= 0)
            add("text", w.metaObject()->property(p).read(&w).toString());
        for (const QAction* action : w.actions()) {
            add("action", action->text());
            add("action tooltip", action->toolTip() == QString(action->text()).remove(u'&') ? QString()
                                                                                            : action->toolTip());
        }
    };
    // What shows, and the menus of what shows: a part hidden now renders as it is shown again.
    const auto shows = [&root](const QWidget* w) { return w == &root || w->isVisibleTo(&root); };
    visit(root);
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (shows(w) || (qobject_cast<const QMenu*>(w) && w->parentWidget() && shows(w->parentWidget())))
            visit(*w);
    }
    texts.sort();
    return texts;
}

// Lines of `a` missing from `b`, as a multiset, for a readable failure.
inline QStringList missingFrom(QStringList a, const QStringList& b)
{
    for (const QString& line : b)
        a.removeOne(line);
    return a;
}

inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A picture of the window as it reads, whatever has the keyboard focus: which window was shown
// last decides that, not the language.
inline QImage pictureOf(QWidget& window)
{
    for (QWidget* w : window.findChildren<QWidget*>())
        w->clearFocus();
    settleEvents();
    return window.grab().toImage();
}

inline void savePictureAs(const QImage& image, const QString& name)
{
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(image.save(dir.filePath(name + QStringLiteral(".png"))));
}

// A view shown alone in a dialog of `size`, for views that are a window's whole content.
inline std::shared_ptr<QWidget> shownInDialog(const std::function<QWidget*(QWidget* parent)>& makeView,
                                              const QPalette& palette, QSize size)
{
    auto window = std::make_shared<QDialog>();
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeView(window.get()));
    window->setPalette(palette);
    window->resize(size);
    window->show();
    return window;
}

// Opens a window from `open` in English, switches to `language` while it shows, and compares it
// with the same window opened in `language`: texts and picture. The pictures are kept under
// pictures/<name>-switched.png and -opened.png. `open` returns the window, shown and sized.
inline void expectFollowsLanguageSwitch(const std::function<std::shared_ptr<QWidget>()>& open, AppLanguage language,
                                        const QString& name)
{
    ScopedLanguage english(AppLanguage::en);
    std::shared_ptr<QWidget> switched = open();
    settleEvents();
    const QStringList before = textsOf(*switched);
    AppLocalization::shared().setLanguage(language);
    settleEvents();
    const QStringList afterSwitch = textsOf(*switched);
    const QImage switchedPicture = pictureOf(*switched);

    std::shared_ptr<QWidget> opened = open();
    settleEvents();
    const QStringList fresh = textsOf(*opened);
    const QImage openedPicture = pictureOf(*opened);
    savePictureAs(switchedPicture, name + QStringLiteral("-switched"));
    savePictureAs(openedPicture, name + QStringLiteral("-opened"));

    // The switch changed something at all, or the comparison proves nothing.
    EXPECT_NE(before, fresh) << name.toStdString() << " reads the same in both languages";
    EXPECT_EQ(missingFrom(afterSwitch, fresh).join(u'\n').toStdString(), "")
        << name.toStdString() << ": texts left from before the switch";
    EXPECT_EQ(missingFrom(fresh, afterSwitch).join(u'\n').toStdString(), "")
        << name.toStdString() << ": texts a window opened in the new language has";
    ASSERT_EQ(switchedPicture.size(), openedPicture.size()) << name.toStdString();
    EXPECT_TRUE(switchedPicture == openedPicture) << name.toStdString() << ": the pictures differ";
}

} // namespace kavel::test
