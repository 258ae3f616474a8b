#include "ui/controls/DateFields.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

#include <utility>

namespace kavel {

namespace {

// The display format of a date field: the language's own short numeric form of a day with the
// year in full ("12/18/2020", "18.12.2020"). A named month cannot be typed as digits, and in
// German or French only with its abbreviation's dot; a two-digit year reads as the wrong century.
QString dateFieldFormat(AppLanguage language)
{
    QString format = QLocale(toText(language)).dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// A key that types a separator of the date's written form ("/", ".", "-").
bool separatorKey(const QKeyEvent& event)
{
    const QString text = event.text();
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isLetterOrNumber() && !text.at(0).isSpace();
}

} // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

bool DateField::readable() const
{
    QString written = text();
    int position = 0;
    return validate(written, position) == QValidator::Acceptable;
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    if (separatorKey(*event) && std::exchange(m_movedOnByItself, false)) {
        // The field already went on to this part; the separator only confirms it.
        event->accept();
        return;
    }
    const QString typed = event->text();
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_movedOnByItself = typed.size() == 1 && typed.at(0).isDigit() && currentSection() != before;
    if (!m_kept.isEmpty() && lineEdit()->text() != m_kept)
        m_kept.clear();
}

void DateField::focusInEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    // A date shown meanwhile replaces what was left unreadable.
    if (lineEdit()->text() != m_kept)
        m_kept.clear();
    const QString kept = m_kept;
    QDateEdit::focusInEvent(event);
    if (!kept.isEmpty() && lineEdit()->text() != kept) {
        const QSignalBlocker quiet(this);
        lineEdit()->setText(kept);
        setSelectedSection(currentSection());
    }
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    const QString written = lineEdit()->text();
    const bool unreadable = !readable();
    // Leaving the field turns a text that reads as no date back into the last date.
    QDateEdit::focusOutEvent(event);
    m_kept = unreadable ? written : QString();
    if (unreadable && lineEdit()->text() != written) {
        const QSignalBlocker quiet(this);
        lineEdit()->setText(written);
    }
    update();
}

void DateField::paintEvent(QPaintEvent* event)
{
    QDateEdit::paintEvent(event);
    if (hasFocus() || readable())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::danger.resolve(*this), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QDateEdit::eventFilter(watched, event);
    // A single click leaves a caret between the digits, where typing changes nothing: the part
    // under it is selected instead, so the digits typed next replace it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText() &&
        currentSection() != NoSection) {
        m_movedOnByItself = false;
        setSelectedSection(currentSection());
    }
    return handled;
}

void showDateInField(QDateEdit& field, QDate day)
{
    const QSignalBlocker quiet(&field);
    const AppLanguage language = AppLocalization::shared().language();
    // The calendar popup writes its month and day names in the field's locale.
    if (const QLocale locale(toText(language)); field.locale() != locale)
        field.setLocale(locale);
    if (const QString format = dateFieldFormat(language); field.displayFormat() != format)
        field.setDisplayFormat(format);
    if (field.date() != day)
        field.setDate(day);
}

} // namespace kavel
