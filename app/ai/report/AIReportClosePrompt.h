#pragma once

class QWidget;

namespace kavel {

// Asks whether an unexported AI report may go: behind an interface so that tests answer it.
class AIReportClosePrompt {
public:
    enum class Answer { back, discard, exportPDF };

    virtual ~AIReportClosePrompt() = default;
    // Modal; "PDF exportieren" is offered only with `offerExport`. Closing the alert is "back".
    virtual Answer ask(bool offerExport) = 0;
};

// The alert as a QMessageBox over `parent`, "Zurück" as its default button.
class MessageBoxClosePrompt final : public AIReportClosePrompt {
public:
    explicit MessageBoxClosePrompt(QWidget* parent) : m_parent(parent) {}
    Answer ask(bool offerExport) override;

private:
    QWidget* m_parent;
};

} // namespace kavel
