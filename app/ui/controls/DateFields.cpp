#include "ui/controls/DateFields.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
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
bool separatorKey(const QString& text)
{
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isLetterOrNumber() && !text.at(0).isSpace();
}

bool digitKey(const QString& text)
{
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
}

enum class PartKind { day, month, year };

int widthOf(PartKind kind)
{
    return kind == PartKind::year ? 4 : 2;
}

// Whether no further digit can follow in the part: it is full, or a day begun above 3 or a
// month above 1 (there is no day 40 or month 20 in any month or year).
bool partDone(PartKind kind, const QString& digits)
{
    if (digits.size() >= widthOf(kind))
        return true;
    if (digits.size() != 1)
        return false;
    return (kind == PartKind::day && digits.at(0) > u'3') || (kind == PartKind::month && digits.at(0) > u'1');
}

} // namespace

// The field's text taken apart by its format: the digits of its three parts, in the format's
// order, and the separators between them. `ok` is false for a format of other parts (a named
// month, a two-digit year) or a text that does not follow it; the field then types as it comes.
struct DateField::Typed {
    std::array<PartKind, 3> kinds{};
    std::array<QString, 3> digits;
    std::array<QString, 2> separators;
    bool ok = false;

    int start(int index) const
    {
        int position = 0;
        for (int i = 0; i < index; ++i)
            position += int(digits[i].size() + separators[i].size());
        return position;
    }
    int end(int index) const { return start(index) + int(digits[index].size()); }
    QString text() const { return digits[0] + separators[0] + digits[1] + separators[1] + digits[2]; }
    const QString& of(PartKind kind) const
    {
        return digits[std::size_t(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin())];
    }
};

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
    // The field's own writes come with the line's signals blocked and note the outline themselves.
    connect(lineEdit(), &QLineEdit::textChanged, this, &DateField::noteOutline);
    // A text set from outside (a screen reader's write) moves the caret, and the spin box, which
    // reads the text as the caret moves, may put the held date back with the line's signals
    // blocked: noted after it, the outline its listeners last heard is the one shown.
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &DateField::noteOutline);
}

DateField::Typed DateField::typed() const
{
    return typed(lineEdit()->text());
}

DateField::Typed DateField::typed(const QString& text) const
{
    Typed parts;
    const QString format = displayFormat();
    int part = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar letter = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == letter)
            ++run;
        const bool dayOrMonth = (letter == u'd' || letter == u'M') && run <= 2;
        if (dayOrMonth || (letter == u'y' && run == 4)) {
            if (part == 3 || (part > 0 && parts.separators[part - 1].isEmpty()))
                return {};
            parts.kinds[part++] = letter == u'd' ? PartKind::day : letter == u'M' ? PartKind::month : PartKind::year;
        } else if (letter.isLetter() || letter == u'\'' || part == 0 || part == 3) {
            return {};
        } else {
            parts.separators[part - 1] += QString(run, letter);
        }
        i += run;
    }
    if (part != 3)
        return {};
    QString rest = text;
    for (int index = 0; index < 2; ++index) {
        const qsizetype at = rest.indexOf(parts.separators[index]);
        if (at < 0)
            return {};
        parts.digits[index] = rest.left(at);
        rest = rest.mid(at + parts.separators[index].size());
    }
    parts.digits[2] = rest;
    for (const QString& digits : parts.digits) {
        if (digits.size() > 4 || std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit(); }))
            return {};
    }
    parts.ok = true;
    return parts;
}

// Puts the parts into the line without the spin box reading them part by part, with the part
// `selected` selected or, without one, the caret at `caret`.
void DateField::writeTyped(const Typed& parts, int selected, int caret)
{
    const QSignalBlocker quiet(lineEdit());
    if (lineEdit()->text() != parts.text())
        lineEdit()->setText(parts.text());
    if (selected >= 0)
        lineEdit()->setSelection(parts.start(selected), int(parts.digits[selected].size()));
    else
        lineEdit()->setCursorPosition(caret < 0 ? int(parts.text().size()) : caret);
    update();
    noteOutline();
}

// The part the caret or the selection begins in; a caret in a separator belongs to the part after it.
int DateField::partAtCaret(const Typed& parts) const
{
    const int position = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    for (int index = 0; index < 2; ++index) {
        if (position <= parts.end(index))
            return index;
    }
    return 2;
}

void DateField::selectPart(int index)
{
    const Typed parts = typed();
    if (!parts.ok)
        return;
    writeTyped(parts, index);
}

std::optional<QDate> DateField::typedDay() const
{
    return typedDay(typed());
}

std::optional<QDate> DateField::typedDay(const Typed& parts) const
{
    if (!parts.ok)
        return std::nullopt;
    const QString& year = parts.of(PartKind::year);
    const QString& month = parts.of(PartKind::month);
    const QString& day = parts.of(PartKind::day);
    if (year.size() != 4 || month.isEmpty() || day.isEmpty())
        return std::nullopt;
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return std::nullopt;
    return date;
}

QValidator::State DateField::validate(QString& input, int& position) const
{
    // The typed text is read as a whole once it is typed, never mended part by part against the
    // month and year it still shows.
    if (const Typed parts = typed(input); parts.ok)
        return typedDay(parts) ? QValidator::Acceptable : QValidator::Intermediate;
    // A numeric date holds digits and its separators only, however the text came in.
    if (typed(textFromDateTime(dateTime())).ok &&
        std::any_of(input.begin(), input.end(), [](QChar c) { return c.isLetter(); }))
        return QValidator::Invalid;
    return QDateEdit::validate(input, position);
}

void DateField::fixup(QString& input) const
{
    // The spin box would mend a day the month has not into its last day and take that: the text
    // stays as written, so that the field refuses it and keeps the date it holds.
    if (typed(input).ok)
        return;
    QDateEdit::fixup(input);
}

bool DateField::readable() const
{
    if (typed().ok)
        return typedDay().has_value();
    QString written = text();
    int position = 0;
    return validate(written, position) == QValidator::Acceptable;
}

bool DateField::outlined() const
{
    const Typed parts = typed();
    const bool typedThrough = parts.ok && std::none_of(parts.digits.begin(), parts.digits.end(), [](const QString& d) {
        return d.isEmpty();
    }) && parts.of(PartKind::year).size() == 4;
    return typedThrough && !readable();
}

void DateField::noteOutline()
{
    const bool now = outlined();
    if (std::exchange(m_outlined, now) != now)
        Q_EMIT outlinedChanged(now);
}

bool DateField::settle()
{
    if (!typed().ok)
        return true;
    const std::optional<QDate> day = typedDay();
    const bool taken = day.has_value();
    if (day)
        setDate(*day);
    const QString held = textFromDateTime(dateTime());
    if (lineEdit()->text() != held) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(held);
    }
    update();
    noteOutline();
    return taken;
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    const Typed parts = typed();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (!parts.ok || modifiers != Qt::NoModifier) {
        const int key = event->key();
        if (parts.ok && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta && key != Qt::Key_Shift)
            settle();
        QDateEdit::keyPressEvent(event);
        return;
    }
    const bool movedOnByItself = std::exchange(m_movedOnByItself, false);
    const QString text = event->text();
    const int index = partAtCaret(parts);
    event->accept();

    if (digitKey(text)) {
        Typed next = parts;
        int part = index;
        int offset = lineEdit()->cursorPosition() - parts.start(part);
        if (lineEdit()->hasSelectedText()) {
            const int from = lineEdit()->selectionStart();
            const int to = from + int(lineEdit()->selectedText().size());
            const int last = [&] {
                for (int i = 2; i > part; --i) {
                    if (to > parts.start(i))
                        return i;
                }
                return part;
            }();
            if (last == part) {
                offset = std::max(0, from - parts.start(part));
                next.digits[part].remove(offset, std::min(to, parts.end(part)) - parts.start(part) - offset);
            } else {
                for (int i = part; i <= last; ++i)
                    next.digits[i].clear();
                offset = 0;
            }
        }
        offset = std::clamp(offset, 0, int(next.digits[part].size()));
        if (next.digits[part].size() >= widthOf(next.kinds[part])) {
            // A full part takes no more: a digit after its end begins the next one.
            if (offset < next.digits[part].size() || part == 2)
                return;
            ++part;
            next.digits[part].clear();
            offset = 0;
        }
        next.digits[part].insert(offset, text);
        const bool done = partDone(next.kinds[part], next.digits[part]);
        if (done && part < 2) {
            writeTyped(next, part + 1);
            m_movedOnByItself = true;
        } else {
            writeTyped(next, -1, next.start(part) + offset + 1);
            // The last part typed to its end: the date is read as a whole.
            if (done && typedDay()) {
                settle();
                const QSignalBlocker quiet(lineEdit());
                lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
            }
        }
        return;
    }
    if (separatorKey(text)) {
        // After a part that moved on by itself the separator only confirms it.
        if (!movedOnByItself && index < 2 && !parts.digits[index].isEmpty())
            writeTyped(parts, index + 1);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        Typed next = parts;
        int caret = lineEdit()->cursorPosition();
        if (lineEdit()->hasSelectedText()) {
            const int from = lineEdit()->selectionStart();
            const int to = from + int(lineEdit()->selectedText().size());
            for (int i = index; i < 3 && parts.start(i) < to; ++i) {
                const int cutFrom = std::max(from, parts.start(i)) - parts.start(i);
                const int cutTo = std::min(to, parts.end(i)) - parts.start(i);
                if (cutTo > cutFrom)
                    next.digits[i].remove(cutFrom, cutTo - cutFrom);
            }
            caret = std::max(from, parts.start(index));
        } else if (event->key() == Qt::Key_Backspace) {
            int part = index;
            if (caret <= parts.start(part) && part > 0)
                --part;
            const int offset = std::min(caret, parts.end(part)) - parts.start(part);
            if (offset <= 0)
                return;
            next.digits[part].remove(offset - 1, 1);
            caret = parts.start(part) + offset - 1;
        } else {
            const int offset = caret - parts.start(index);
            if (offset >= parts.digits[index].size())
                return;
            next.digits[index].remove(offset, 1);
        }
        writeTyped(next, -1, caret);
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        selectPart(std::clamp(index + (event->key() == Qt::Key_Left ? -1 : 1), 0, 2));
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        selectPart(event->key() == Qt::Key_Home ? 0 : 2);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A text that reads as no date stays to be mended.
        if (lineEdit()->text() != textFromDateTime(dateTime())) {
            if (!typedDay())
                return;
            settle();
        }
        break;
    default:
        // Other characters have no place in a numeric date.
        if (!text.isEmpty() && text.at(0).isPrint())
            return;
        break;
    }
    event->ignore();
    QDateEdit::keyPressEvent(event);
}

void DateField::stepBy(int steps)
{
    const Typed parts = typed();
    if (!parts.ok) {
        QDateEdit::stepBy(steps);
        return;
    }
    // A step goes from the date the field holds, in the part under the caret.
    const int index = partAtCaret(parts);
    settle();
    const QDate held = date();
    QDate stepped = held;
    switch (parts.kinds[index]) {
    case PartKind::day:
        stepped = held.addDays(steps);
        break;
    case PartKind::month:
        stepped = held.addMonths(steps);
        break;
    case PartKind::year:
        stepped = held.addYears(steps);
        break;
    }
    setDate(std::clamp(stepped, minimumDate(), maximumDate()));
    selectPart(index);
}

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const
{
    if (!typed().ok)
        return QDateEdit::stepEnabled();
    return StepUpEnabled | StepDownEnabled;
}

bool DateField::focusNextPrevChild(bool next)
{
    // Tab walks the parts, and leaves after the last.
    if (const Typed parts = typed(); parts.ok && hasFocus()) {
        const int to = partAtCaret(parts) + (next ? 1 : -1);
        if (to >= 0 && to <= 2) {
            m_movedOnByItself = false;
            selectPart(to);
            return true;
        }
    }
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void DateField::focusInEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    // A date shown meanwhile replaces the typing kept while the window was away.
    const QString kept = lineEdit()->text() == m_kept ? m_kept : QString();
    m_kept.clear();
    QDateEdit::focusInEvent(event);
    if (!kept.isEmpty() && lineEdit()->text() != kept) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(kept);
    }
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        // Another window came to the front: the typing waits for the user to come back.
        const QString written = lineEdit()->text();
        QDateEdit::focusOutEvent(event);
        if (written != lineEdit()->text()) {
            m_kept = written;
            const QSignalBlocker quiet(lineEdit());
            lineEdit()->setText(written);
        }
        return;
    }
    settle();
    QDateEdit::focusOutEvent(event);
    update();
}

void DateField::paintEvent(QPaintEvent* event)
{
    QDateEdit::paintEvent(event);
    if (!outlined())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::danger.resolve(*this), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (watched != lineEdit() || !mouse || m_passingMouse)
        return QDateEdit::eventFilter(watched, event);
    // The spin box would read the text part by part as the caret moves: the line takes the
    // pointer on its own.
    m_passingMouse = true;
    {
        const QSignalBlocker quiet(lineEdit());
        QCoreApplication::sendEvent(lineEdit(), event);
    }
    m_passingMouse = false;
    // A single click leaves a caret between the digits, where typing changes nothing: the part
    // under it is selected instead, so the digits typed next replace it.
    if (type == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText()) {
        if (const Typed parts = typed(); parts.ok) {
            m_movedOnByItself = false;
            selectPart(partAtCaret(parts));
        }
    }
    return true;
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
