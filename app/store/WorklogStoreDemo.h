#pragma once

#include "foundation/core/Date.h"
#include "foundation/core/DateInterval.h"
#include "store/WorklogInitialContent.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Demo stores: the generated months, the startup demo offer and starting over. One per store,
// which holds it; reached through storeDemo (see WorklogStore.h).
class WorklogStoreDemo {
public:
    WorklogStoreDemo(WorklogStorePrivate& store, bool isDemoMode, WorklogInitialContent initialContent)
        : m_store(store), m_isDemoMode(isDemoMode), m_initialContent(initialContent)
    {
    }
    WorklogStoreDemo(const WorklogStoreDemo&) = delete;
    WorklogStoreDemo& operator=(const WorklogStoreDemo&) = delete;

    bool startupDemoOffered() const { return m_startupDemoOffered; }
    const std::optional<DateInterval>& demoPeriod() const { return m_demoPeriod; }
    const std::optional<Date>& demoReferenceDate() const { return m_demoReferenceDate; }
    bool isDemoMode() const { return m_isDemoMode; }
    WorklogInitialContent initialContent() const { return m_initialContent; }
    void setStartupDemoOffered(bool value);
    void setDemoPeriod(std::optional<DateInterval> period);
    void setDemoReferenceDate(std::optional<Date> date);

    // What opening the generated demo and handling the startup offer ask of the application.
    const std::function<void()>& requestGeneratedDemo() const { return m_requestGeneratedDemo; }
    void setRequestGeneratedDemo(std::function<void()> requestGeneratedDemo);
    const std::function<void()>& markStartupDemoHandled() const { return m_markStartupDemoHandled; }
    void setMarkStartupDemoHandled(std::function<void()> markStartupDemoHandled);

    // A demo store only: three months of generated days and templates around `now` (the same
    // `now` and seed give the same log), settings back to their defaults, history cleared.
    bool generateDemoData(Date now, std::uint64_t seed);
    // A demo store's month buttons: the reference date `offset` months away (clamped to the
    // month's last day).
    void selectDemoMonth(int offset);
    // A demo store starts over on `now`'s day: its sample blocks or nothing; settings, templates
    // and the history stay. Never saves.
    void reset(Date now);
    // The offer of the generated demo: made once, and only while no day holds a block and no
    // storage error is shown.
    bool canOfferStartupDemo() const;
    void openGeneratedDemo();
    void dismissStartupDemoOffer();

private:
    WorklogStorePrivate& m_store;
    bool m_startupDemoOffered = false;
    std::optional<DateInterval> m_demoPeriod;
    std::optional<Date> m_demoReferenceDate;
    bool m_isDemoMode = false;
    WorklogInitialContent m_initialContent = WorklogInitialContent::empty;
    std::function<void()> m_requestGeneratedDemo;
    std::function<void()> m_markStartupDemoHandled;
};

// The demo state of a store; of a const store, one that only reads.
WorklogStoreDemo& storeDemo(WorklogStore& store);
const WorklogStoreDemo& storeDemo(const WorklogStore& store);

} // namespace kavel
