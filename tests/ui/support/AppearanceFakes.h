/*
 * Replaces the application object, the system colour scheme and the timers with objects that a
 * test drives by hand. The first two keep their state in public fields and emit their change
 * signal when a test flips it. The timers never fire by themselves: schedule() files an entry, and
 * the test takes it from the list and calls its action.
 */
#pragma once

// Hand-driven stand-ins for the desktop pieces the appearance talks to.
#include "ui/appearance/ApplicationAppearance.h"
#include "ui/appearance/SystemColorScheme.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/appearance/TimerScheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace kavel::test {

// The application object: records what the appearance applies.
class FakeApplication final : public ApplicationAppearance {
public:
    std::optional<AppearanceLook> forcedLook() const override { return forced; }
    void setForcedLook(std::optional<AppearanceLook> look) override
    {
        forced = look;
        // Counts writes that repeat the current value too, so a test can tell a needless write
        // from none.
        ++forcedLookWrites;
    }
    void resetWindowLooks() override { ++windowResets; }
    // A forced look wins over the system's: with light forced, this is false even while systemDark
    // is true.
    bool effectiveLookIsDark() const override { return forced ? *forced == AppearanceLook::dark : systemDark; }

    // The desktop switches its preference, as the platform would report it.
    void switchSystem(bool dark)
    {
        // Set before the signal, so that a slot reading the look back sees the new value.
        systemDark = dark;
        Q_EMIT effectiveLookChanged();
    }

    std::optional<AppearanceLook> forced;
    bool systemDark = false;
    int forcedLookWrites = 0;
    int windowResets = 0;
};

class FakeColorScheme final : public SystemColorScheme {
public:
    bool prefersDark() const override { return dark; }
    void set(bool value)
    {
        dark = value;
        Q_EMIT changed();
    }
    bool dark = false;
};

// Timers that fire only when the test says so.
class FakeTimers final : public TimerScheduler {
public:
    struct Planned {
        Date firstFire;
        double interval = 0;
        std::function<void()> action;
        bool alive = true;
    };

    std::unique_ptr<RepeatingTimer> schedule(Date firstFire, double interval, std::function<void()> action) override
    {
        // Shared with the handle, so the entry stays readable after the timer is dropped and the
        // handle's pointer survives growth of the list.
        planned.push_back(std::make_shared<Planned>(Planned{firstFire, interval, std::move(action), true}));
        return std::make_unique<Handle>(planned.back());
    }

    std::shared_ptr<Planned> last() const { return planned.empty() ? nullptr : planned.back(); }
    int aliveCount() const
    {
        int n = 0;
        for (const auto& p : planned)
            n += p->alive ? 1 : 0;
        return n;
    }

    std::vector<std::shared_ptr<Planned>> planned;

private:
    class Handle final : public RepeatingTimer {
    public:
        explicit Handle(std::shared_ptr<Planned> p) : m_planned(std::move(p)) {}
        // Dropping the timer is what cancels it. The entry stays in the list, marked as dead.
        ~Handle() override { m_planned->alive = false; }
        Date nextFireDate() const override { return m_planned->firstFire; }

    private:
        std::shared_ptr<Planned> m_planned;
    };
};

} // namespace kavel::test
