#pragma once

#include <QDate>
#include <QDateEdit>

#include <optional>

namespace kavel {

// A day field that takes a date typed key by key as people type one. The digits go into the
// part under the caret, whatever the month and year shown meanwhile (day 31 while November
// shows, day 29 while a common year shows): a part moves on by itself once no further digit
// can follow (two digits, or a day above 3, a month above 1), and a separator typed right after
// that stays in the part it moved on to. The typed date is read as a whole, once its last part
// is typed, on Return or when the field is left; until then the field keeps the date it holds
// and gives its callers no other. A typed date that does not exist ("31.02.2025") is outlined
// while the field has the focus; leaving the field then shows the date it holds again. Such a
// date is never mended into another day (31.04 into 30.04), nor a text with letters taken.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // Whether the text reads as a date.
    bool readable() const;
    // Whether a whole date is typed that the field does not take (no such day, or outside the
    // field's range): the field is outlined and still gives its callers the date it holds.
    bool outlined() const;

    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

Q_SIGNALS:
    void outlinedChanged(bool outlined);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Typed;
    Typed typed() const;
    Typed typed(const QString& text) const;
    void writeTyped(const Typed& parts, int selected, int caret = -1);
    int partAtCaret(const Typed& parts) const;
    void selectPart(int index);
    std::optional<QDate> typedDay() const;
    std::optional<QDate> typedDay(const Typed& parts) const;
    // Takes the typed date when it reads as one, or shows the held date again; true when the
    // text now shows the held date.
    bool settle();
    void noteOutline();

    bool m_movedOnByItself = false;
    bool m_passingMouse = false;
    bool m_outlined = false;
    // Typing left unfinished when the window lost the focus, put back when it comes back.
    QString m_kept;
};

// Shows `day` in the field, in the interface language's format, without a change signal. Setting
// the format, the locale or the date resets the text and the section being typed in, even to the
// value it already holds: a field that already shows them is left alone, or a view that renders
// again while the user types ("2" of "2020", the first digit of "15") would throw the keys away.
void showDateInField(QDateEdit& field, QDate day);

} // namespace kavel
