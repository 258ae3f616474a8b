/*
 * Holds one window's clock time, popover flags and sidebar choice, and signals changes to them.
 * Setters swap the new value in first and compare afterwards, so listeners read the new state and
 * equal values stay silent.
 */
#include "main-window/ContentViewState.h"

#include <utility>

namespace kavel {

ContentViewState::ContentViewState(Date now, QObject* parent) : QObject(parent), m_now(now) {}

void ContentViewState::setNow(Date now)
{
    if (std::exchange(m_now, now) != now)
        Q_EMIT nowChanged();
}

void ContentViewState::setDatePicker(bool value)
{
    if (std::exchange(m_datePicker, value) != value)
        Q_EMIT datePickerChanged();
}

void ContentViewState::setShortcutsPresented(bool value)
{
    if (std::exchange(m_shortcutsPresented, value) != value)
        Q_EMIT shortcutsPresentedChanged();
}

void ContentViewState::setSidebarOverride(std::optional<bool> value)
{
    if (std::exchange(m_sidebarOverride, value) != value)
        Q_EMIT sidebarChanged();
}

// Resizing signals only when the placement changes: without an override, 1300 to 1250 is silent,
// 1200 to 1199 goes from inline_ to none.
void ContentViewState::setShellWidth(double width)
{
    const SidebarPlacement before = sidebarPlacement();
    m_shellWidth = width;
    if (sidebarPlacement() != before)
        Q_EMIT sidebarChanged();
}

bool ContentViewState::sidebarShown(double width) const
{
    return m_sidebarOverride.value_or(width >= sidebarInlineWidth);
}

ContentViewState::SidebarPlacement ContentViewState::sidebarPlacement() const
{
    if (!sidebarShown())
        return SidebarPlacement::none;
    // Overlay needs an explicit true override, since without one a narrow width already returned
    // none.
    return m_shellWidth >= sidebarInlineWidth ? SidebarPlacement::inline_ : SidebarPlacement::overlay;
}

} // namespace kavel
