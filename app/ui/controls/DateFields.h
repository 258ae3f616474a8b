#pragma once

#include <QDate>
#include <QDateEdit>

namespace kavel {

// A day field that takes a date typed key by key as people type one: a separator typed right
// after the field moved on to the next part by itself (after "03" of a month) stays in that part
// instead of skipping it; a click puts the part under the pointer ready for digits; and a text
// left that reads as no date stays as typed, outlined, instead of turning back into the last date.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // Whether the text reads as a date.
    bool readable() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_movedOnByItself = false;
    // The unreadable text left in the field, kept until it is typed over or a date is shown.
    QString m_kept;
};

// Shows `day` in the field, in the interface language's format, without a change signal. Setting
// the format, the locale or the date resets the text and the section being typed in, even to the
// value it already holds: a field that already shows them is left alone, or a view that renders
// again while the user types ("2" of "2020", the first digit of "15") would throw the keys away.
void showDateInField(QDateEdit& field, QDate day);

} // namespace kavel
