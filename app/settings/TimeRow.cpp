/*
 * Lays out two texts beside a picker of minutes and hands each picked minute to the caller's
 * function. The row keeps no value: the caller supplies options and selection through setChoices,
 * and may do so again whenever they change.
 */
#include "settings/TimeRow.h"

#include "domain/timeline/TimelineLogic.h"
#include "settings/NumberPicker.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

NumberPicker* minutePicker(QWidget* parent)
{
    return new NumberPicker([](std::int64_t minute) { return TimelineLogic::format(minute); }, parent);
}

TimeRow::TimeRow(SettingsText label, SettingsText detail, const QString& identifier,
                 std::function<void(std::int64_t)> choose, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel* title = languageLabel(std::move(label), 12, QFont::DemiBold, Palette::ink, this);
    texts->addWidget(title);
    texts->addWidget(languageLabel(std::move(detail), 9, QFont::Medium, Palette::soft, this));
    row->addLayout(texts, 1);
    m_picker = minutePicker(this);
    m_picker->setObjectName(identifier);
    m_picker->setFixedWidth(104);
    // The name is taken from the title label, and is taken anew when the language changes.
    followLanguage(m_picker, [this, title] { m_picker->setAccessibleName(title->text()); });
    // A combo box speaks its value as its name on Linux; a screen reader finds the label through
    // the buddy instead.
    title->setBuddy(m_picker);
    // The function is moved into the connection and lives as long as it does. It must not be
    // empty, because calling an empty std::function throws.
    connect(m_picker, &NumberPicker::chosen, this, [choose = std::move(choose)](qint64 minute) { choose(minute); });
    row->addWidget(m_picker);
}

void TimeRow::setChoices(std::vector<std::int64_t> options, std::int64_t selected)
{
    // The caller sees to it that the selected minute is among the options; nothing is inserted
    // here, unlike in templateDurationChoices.
    m_picker->setChoices(std::move(options), selected);
}

} // namespace kavel
