/*
 * Ties a scroll bar to a remembered offset in both directions. A pending restore is tried at once
 * and again on each range change, and while it waits, value changes are not written back. Reaching
 * the target, a scroll action by the user or a release ends the wait and lets recording resume.
 */
#include "timeline/scroll/TimelineScrollMemory.h"

#include <QScrollBar>

#include <cmath>

namespace kavel {

TimelineScrollMemory::TimelineScrollMemory(QScrollBar* bar, Binding offset, bool horizontal,
                                           std::optional<QUuid> restoreToken, QObject* parent)
    : QObject(parent), m_bar(bar), m_binding(std::move(offset)), m_horizontal(horizontal),
      m_restoredToken(restoreToken)
{
    connect(bar, &QScrollBar::rangeChanged, this, [this] { tryRestore(); });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) { record(value); });
    // A user's own scrolling ends the wait for a restore that the content cannot hold.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_pending = false; });
    connect(bar, &QScrollBar::sliderPressed, this, [this] { m_pending = false; });
    tryRestore();
}

int TimelineScrollMemory::valueFor(double offset, bool horizontal)
{
    const double v = horizontal ? -offset : offset;
    if (!std::isfinite(v))
        return 0;
    // The clamp keeps the rounded number within the range of int; a horizontal offset of -120
    // becomes the bar value 120.
    return int(std::lround(std::clamp(v, -1e9, 1e9)));
}

void TimelineScrollMemory::update(std::optional<QUuid> restoreToken)
{
    // A repeated token is ignored, so frequent updates do not pull the user back to the old
    // position.
    if (!restoreToken || restoreToken == m_restoredToken)
        return;
    m_restoredToken = restoreToken;
    m_pending = true;
    tryRestore();
}

void TimelineScrollMemory::release()
{
    m_pending = false;
}

void TimelineScrollMemory::tryRestore()
{
    if (!m_pending || !m_bar || !m_binding.get)
        return;
    const int target = valueFor(m_binding.get(), m_horizontal);
    m_applying = true;
    // The bar clamps to its range: a target of 900 on a bar ending at 400 reads back 400, and the
    // restore stays pending.
    m_bar->setValue(target);
    m_applying = false;
    // Done once the bar holds the remembered offset; until then each new range tries again.
    if (m_bar->value() == target)
        m_pending = false;
}

void TimelineScrollMemory::record(int value)
{
    if (m_pending || m_applying || !m_binding.set)
        return;
    m_binding.set(offsetFor(value, m_horizontal));
}

} // namespace kavel
