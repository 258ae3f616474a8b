#pragma once

#include <QScrollArea>
#include <QString>

namespace kavel {

class LocalAIController;
class WorklogStore;

// The AI pane of the Settings window: where AI work runs, the prompt templates of every kind and
// what the backups hold. The pane owns the selected template and the text being edited; it
// starts on the daily report's template.
class AISettingsView final : public QScrollArea {
    Q_OBJECT
public:
    // Without a controller the pane shows the templates alone.
    AISettingsView(WorklogStore& store, LocalAIController* controller, QWidget* parent = nullptr);

    const QString& selection() const { return m_selection; }
    const QString& prompt() const { return m_prompt; }

private:
    QString m_selection = QStringLiteral("builtin.daily");
    QString m_prompt;
};

} // namespace kavel
