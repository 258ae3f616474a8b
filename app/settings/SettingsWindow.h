#pragma once

#include "settings/SettingsServices.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace kavel {

class OnboardingState;
class SettingsView;
class WorklogStore;

// The application's one Settings window. It shows the Settings view over the store, or, while
// the guided introduction is on screen, the practice note in its place. The view lives from the
// window's showing to its closing; a window shown again starts on a fresh view.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(WorklogStore& store, SettingsServices services, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // The view while it is the content; null while the practice note is, or the window is closed.
    SettingsView* view() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool practicePresented() const;
    void watchIntroduction();
    // Puts the view or the note in place, as the introduction asks.
    void updateContent();
    void dropContent();

    WorklogStore& m_store;
    SettingsServices m_services;
    QPointer<QWidget> m_content;
    QPointer<SettingsView> m_view;
    QMetaObject::Connection m_introductionConnection;
};

} // namespace kavel
