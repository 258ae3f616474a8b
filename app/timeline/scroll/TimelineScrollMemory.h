#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QScrollBar;

namespace kavel {

// Keeps a scroll bar's position in a store property: puts the bar at the remembered offset once
// the content is laid out, records every later position, and goes to the remembered offset again
// whenever a new restore token arrives. Until a restore has landed, the bar's own movements (the
// clamping while the content is still empty) are not recorded, so they cannot overwrite the
// remembered offset with 0.
//
// Offsets: vertical, how far the content is scrolled down; horizontal, the negated distance
// scrolled to the right (0 at the left edge, negative beyond it).
class TimelineScrollMemory final : public QObject {
    Q_OBJECT
public:
    struct Binding {
        std::function<double()> get;
        std::function<void(double)> set;
    };

    TimelineScrollMemory(QScrollBar* bar, Binding offset, bool horizontal, std::optional<QUuid> restoreToken,
                         QObject* parent = nullptr);

    // The newest binding and token; a token not acted on yet asks for one restore.
    void update(std::optional<QUuid> restoreToken);
    // The view scrolls by itself (initial position, jump to now): whatever was pending is dropped.
    void release();
    bool restorePending() const { return m_pending; }

    static double offsetFor(int value, bool horizontal) { return horizontal ? -double(value) : double(value); }
    static int valueFor(double offset, bool horizontal);

private:
    void tryRestore();
    void record(int value);

    QPointer<QScrollBar> m_bar;
    Binding m_binding;
    bool m_horizontal = false;
    std::optional<QUuid> m_restoredToken;
    bool m_pending = true;
    bool m_applying = false;
};

} // namespace kavel
