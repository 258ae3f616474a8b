#pragma once

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavel {

// A menu of numbers (minutes, durations) shown through a label. Filled with its signals blocked,
// it reports only what the user picks, so that refilling it never writes a value; a value that
// is not among the choices stands as a disabled entry in its sorted place, showing what is stored.
// A pick is only reported: the owner answers with setChoices, else the old value shows again.
class NumberPicker final : public QComboBox {
    Q_OBJECT
public:
    explicit NumberPicker(std::function<QString(std::int64_t)> label, QWidget* parent = nullptr);

    void setChoices(std::vector<std::int64_t> choices, std::int64_t value);
    std::int64_t value() const { return m_value; }
    const std::vector<std::int64_t>& choices() const { return m_choices; }

Q_SIGNALS:
    void chosen(qint64 value);

private:
    void fill();

    std::function<QString(std::int64_t)> m_label;
    std::vector<std::int64_t> m_choices;
    std::int64_t m_value = 0;
};

} // namespace kavel
