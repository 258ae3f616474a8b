#pragma once

#include "foundation/core/Date.h"

#include <QObject>

#include <optional>

namespace kavel {

// The per-window state of one ContentView that its pieces share: the window's current time,
// the open popovers and the sidebar choice. Everything else lives in the store.
class ContentViewState final : public QObject {
    Q_OBJECT
public:
    static constexpr double sidebarInlineWidth = 1200;

    enum class SidebarPlacement { none, inline_, overlay };

    explicit ContentViewState(Date now, QObject* parent = nullptr);

    Date now() const { return m_now; }
    void setNow(Date now);
    bool datePicker() const { return m_datePicker; }
    void setDatePicker(bool value);
    bool shortcutsPresented() const { return m_shortcutsPresented; }
    void setShortcutsPresented(bool value);
    // None: the sidebar follows the width.
    std::optional<bool> sidebarOverride() const { return m_sidebarOverride; }
    void setSidebarOverride(std::optional<bool> value);
    double shellWidth() const { return m_shellWidth; }
    void setShellWidth(double width);

    // The explicit choice, else whether the width reaches the inline threshold.
    bool sidebarShown() const { return sidebarShown(m_shellWidth); }
    bool sidebarShown(double width) const;
    SidebarPlacement sidebarPlacement() const;

Q_SIGNALS:
    void nowChanged();
    void datePickerChanged();
    void shortcutsPresentedChanged();
    void sidebarChanged();

private:
    Date m_now;
    bool m_datePicker = false;
    bool m_shortcutsPresented = false;
    std::optional<bool> m_sidebarOverride;
    double m_shellWidth = sidebarInlineWidth;
};

} // namespace kavel
