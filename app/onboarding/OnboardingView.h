#pragma once

#include "onboarding/OnboardingViewServices.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QStackedWidget;

namespace kavel {

class OnboardingFlow;
class WorklogStore;

// What the main window shows while the guided introduction is presented: the language row and,
// before a practice, the invitation; during one, the orientation header over the station's
// workspace and its guide, or over the summary once leaving was asked for. During a practice
// the view is drawn in the practice's look and its window is tied to the practice store.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    OnboardingView(WorklogStore& store, OnboardingViewServices services, QWidget* parent = nullptr);
    // The view going away ends a running practice without completing the introduction.
    ~OnboardingView() override;

    OnboardingFlow& flow() const { return *m_flow; }
    // The station's working area; null before a practice and while the summary shows.
    QWidget* workspace() const { return m_workspace; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshPage();
    void rebuildPractice();
    void rebuildWorkspace();
    void rebuildSummary();
    void refreshLook();
    void refreshSession();
    QString windowTitle() const;

    WorklogStore& m_store;
    OnboardingViewServices m_services;
    std::unique_ptr<OnboardingFlow> m_flow;
    QComboBox* m_language = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_invitation = nullptr;
    // The practice page and what it shows, for the practice store in `m_shown`.
    QPointer<QWidget> m_practicePage;
    QStackedWidget* m_body = nullptr;
    QWidget* m_workspaceRow = nullptr;
    QWidget* m_workspaceHost = nullptr;
    QPointer<QWidget> m_workspace;
    QPointer<QWidget> m_summary;
    std::shared_ptr<WorklogStore> m_shown;
    // This view showed a running practice, which its going away then ends.
    bool m_showedPractice = false;
};

} // namespace kavel
