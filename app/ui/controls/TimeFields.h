#pragma once

#include "ui/controls/WorklogTextField.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace kavel {

// Start, end and duration of one entry as three fields kept consistent with each other. The
// embedding view owns the start and end texts (the bindings); the duration is the fields' own.
// A typed duration stays in charge while the user edits the start (the end follows it); typing
// an end, or any change of start or end from outside, puts start and end back in charge.
class TimeFields final : public QWidget {
    Q_OBJECT
public:
    using TextBinding = WorklogTextField::TextBinding;

    TimeFields(TextBinding start, TextBinding end, std::int64_t minimum, QWidget* parent = nullptr);

    // Both texts are clock times at least `minimum` minutes apart within the day.
    static bool valid(QStringView start, QStringView end, std::int64_t minimum);
    bool valid() const;
    // The end from the start and the typed duration; an unusable duration empties the end.
    void applyDuration();
    // The embedding view changed the bound texts: the fields follow, and a changed start or
    // end that the duration did not produce puts start and end back in charge.
    void sync();

    std::int64_t minimum() const { return m_minimum; }
    const QString& duration() const { return m_duration; }
    bool durationIsSource() const { return m_durationIsSource; }
    // The message under the fields; empty while they are valid.
    QString message() const;

Q_SIGNALS:
    // The user typed in one of the fields; the bound texts are already written.
    void edited();

private:
    void startEdited(const QString& text);
    void endEdited(const QString& text);
    void durationEdited(const QString& text);
    void handleChanges();
    void showTexts();
    void applyTexts();

    TextBinding m_start;
    TextBinding m_end;
    std::int64_t m_minimum;
    QString m_duration;
    bool m_durationIsSource = false;
    QString m_derivedStart;
    QString m_derivedEnd;
    // The texts the change handling last saw.
    QString m_seenStart;
    QString m_seenEnd;

    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_durationLabel = nullptr;
    QLineEdit* m_startField = nullptr;
    QLineEdit* m_endField = nullptr;
    QLineEdit* m_durationField = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace kavel
