#pragma once

// Reaching a window's widgets by their object names and typing into them as a user does.
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <stdexcept>

namespace kavel::test {

template <typename T = QWidget>
T& namedChild(const QWidget& window, const QString& name)
{
    T* widget = window.findChild<T*>(name);
    if (!widget)
        throw std::runtime_error("no widget " + name.toStdString());
    return *widget;
}

// Visible and given room: a widget squeezed to nothing is not shown either.
inline bool shownIn(const QWidget& window, const QString& name)
{
    QCoreApplication::processEvents();
    auto* widget = window.findChild<QWidget*>(name);
    return widget && widget->isVisibleTo(&window) && widget->height() > 0 && widget->width() > 0;
}

// Replaces a field's text as a user would: select everything and type over it.
inline void retype(QWidget& field, const QString& text)
{
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    else
        QTest::keyClicks(&field, text);
}

// What a button, check box, radio button or menu item shows of its label: "&&" is one "&", and a
// single "&" only marks the letter after it (which then presses it with Alt).
inline QString shownLabel(const QString& label)
{
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u'&' && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    return shown;
}

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A catalogue key as the interface language renders it.
inline QString rendered(const char16_t* key, const QStringList& values = {})
{
    return TranslationCatalog::render(LocalizedMessage(QString::fromUtf16(key), values),
                                      AppLocalization::shared().language());
}

} // namespace kavel::test
