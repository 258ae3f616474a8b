#pragma once

#include "domain/models/TimeBlock.h"
#include "settings/SettingsPaneRow.h"

#include <QWidget>

class QLineEdit;

namespace kavel {

class NumberPicker;
class PlainButton;

// One quick template in the capture pane: its title, typed here and given to the store at a
// commit point, its duration and its removal, both at once. The row stays while its template
// does and takes every change of it in place, so a change elsewhere never takes its focus or
// the title being typed.
class TemplateRow final : public QWidget {
    Q_OBJECT
public:
    TemplateRow(const SettingsContext& context, const QuickTemplate& quickTemplate, QWidget* parent = nullptr);

    const QUuid& templateID() const { return m_template.id; }
    // The template as the store now holds it.
    void update(const QuickTemplate& quickTemplate);
    QLineEdit* titleField() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void applyTexts();

    SettingsContext m_context;
    QuickTemplate m_template;
    QLineEdit* m_title = nullptr;
    NumberPicker* m_duration = nullptr;
    PlainButton* m_remove = nullptr;
};

// The eleven standard durations with the given one in its sorted place.
std::vector<std::int64_t> templateDurationChoices(std::int64_t current);
// A menu of template durations ("15 Min.", "1 h 30 Min.").
NumberPicker* durationPicker(QWidget* parent);

} // namespace kavel
