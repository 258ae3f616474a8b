/*
 * Offers numbers under labels made by a function and reports the user's choice without adopting
 * it. The owner answers through setChoices, possibly while the chosen signal is still running.
 * Afterwards the selection returns to the held value if the two differ.
 */
#include "settings/NumberPicker.h"

#include "foundation/l10n/FollowLanguage.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace kavel {

NumberPicker::NumberPicker(std::function<QString(std::int64_t)> label, QWidget* parent)
    : QComboBox(parent), m_label(std::move(label))
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        Q_EMIT chosen(itemData(index).toLongLong());
        // The owner answers with the value that now holds; a refused choice falls back to the old.
        if (currentIndex() != findData(qlonglong(m_value))) {
            const QSignalBlocker blocker(this);
            setCurrentIndex(findData(qlonglong(m_value)));
        }
    });
    // Labels such as "1 h 30 Min." are in the interface language.
    followLanguage(this, [this] { fill(); });
}

void NumberPicker::setChoices(std::vector<std::int64_t> choices, std::int64_t value)
{
    // An unchanged list is not rebuilt, so frequent refreshes by the owner cost little.
    if (choices == m_choices && value == m_value && count() > 0)
        return;
    m_choices = std::move(choices);
    m_value = value;
    fill();
}

void NumberPicker::fill()
{
    const QSignalBlocker blocker(this);
    clear();
    std::vector<std::int64_t> shown = m_choices;
    // A value missing from the choices is still shown, in its place: 45 among 15, 30, 60 goes
    // before 60. This needs ascending choices.
    const bool stray = std::find(shown.begin(), shown.end(), m_value) == shown.end();
    if (stray)
        shown.insert(std::upper_bound(shown.begin(), shown.end(), m_value), m_value);
    for (const std::int64_t number : shown) {
        addItem(m_label(number), qlonglong(number));
        if (stray && number == m_value) {
            // Without flags the added entry can be seen but not chosen.
            if (auto* items = qobject_cast<QStandardItemModel*>(model()))
                items->item(count() - 1)->setFlags(Qt::NoItemFlags);
        }
    }
    setCurrentIndex(findData(qlonglong(m_value)));
}

} // namespace kavel
