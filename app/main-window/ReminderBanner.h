#pragma once

#include "domain/features/ReminderDecision.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

namespace kavel {

class ReminderActions;
class WorklogStore;

// The store's current reminder as a card at the bottom of the section content, with its actions
// on the window's reminder service. Shown while a notice is set, the store is not busy, and the
// reminder does not already show as the desktop card.
class ReminderBanner final : public QWidget {
    Q_OBJECT
public:
    ReminderBanner(WorklogStore& store, ReminderActions* reminders, QWidget* parent = nullptr);

    static bool shown(const WorklogStore& store);
    void refresh();
    // The card itself, without the room its shadow takes, in the banner's coordinates.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    WorklogStore& m_store;
    ReminderActions* m_reminders = nullptr;
    QPointer<QWidget> m_card;
    std::optional<std::pair<ReminderDecision, bool>> m_builtFor;
};

} // namespace kavel
