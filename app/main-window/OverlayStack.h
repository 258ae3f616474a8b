#pragma once

#include "main-window/OverlayRow.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavel {

// Keeps the overlays of the row table over a host widget: at most one of the chain and, beside
// it, every row outside the chain, each covering the host and stacked by z-index. Closing the
// last overlay gives the focus back to where it was when the first one opened.
class OverlayStack final : public QObject {
    Q_OBJECT
public:
    OverlayStack(std::vector<OverlayRow> rows, OverlayContext context, QWidget* host);

    // Brings the shown overlays in line with the store.
    void refresh();
    // Places the overlays over the whole host, above every other child.
    void layout();

    // The view of a shown row; null when the row is not shown or has no view yet.
    QWidget* viewOf(const QString& name) const;
    const std::vector<OverlayRow>& rows() const { return m_rows; }

private:
    struct Shown {
        std::size_t row = 0;
        std::optional<QString> identity;
        QPointer<QWidget> view;
    };

    void show(std::size_t row, std::optional<Shown>& slot);
    void restack();

    std::vector<OverlayRow> m_rows;
    OverlayContext m_context;
    QWidget* m_host = nullptr;
    std::optional<Shown> m_chain;
    std::vector<std::optional<Shown>> m_standalone;
    QPointer<QWidget> m_focusBefore;
};

} // namespace kavel
