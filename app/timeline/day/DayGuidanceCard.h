#pragma once

#include "foundation/core/Date.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace kavel {

class KavelButton;
class WorklogStore;

// The card on a day without entries: a word of guidance, a button that starts an entry and,
// with calendar integration, a way to the calendar settings.
class DayGuidanceCard final : public QWidget {
    Q_OBJECT
public:
    DayGuidanceCard(WorklogStore& store, QWidget* parent = nullptr);

    void setNow(Date now) { m_now = now; }
    // Opens the Settings window; the card raises the store's calendar-pane request with it.
    std::function<void()> openSettings;

    // The entry the add button starts: now on today (snapped), else the day's window start.
    std::pair<std::int64_t, std::int64_t> addEntryRange() const;
    void addEntry();
    void chooseCalendar();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // The link's text is a token of the look, taken again whenever the card's look changes.
    void tintCalendarLink();

    WorklogStore& m_store;
    Date m_now;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    KavelButton* m_add = nullptr;
    QWidget* m_calendar = nullptr;
};

} // namespace kavel
