/*
 * Turns the store's state into overlay widgets over a host. refresh() chooses the rows, show()
 * keeps or builds the view of a slot, and restack() puts the views in order. One slot serves the
 * chain; the rows outside it have slots under their own table index. Nothing here listens to the
 * store or the host, so the owner must call refresh() after store changes and layout() after the
 * host's size changes.
 */
#include "main-window/OverlayStack.h"


#include <QApplication>

#include <algorithm>

namespace kavel {

namespace {

// Overlays close themselves through the store, so a view often goes from inside its own click.
void discard(QWidget* view)
{
    if (!view)
        return;
    // Hiding takes effect at once, while the deletion waits for the event loop, so a click handler
    // still running in the view does not lose its object.
    view->hide();
    view->deleteLater();
}

} // namespace

// m_standalone takes its size from m_rows because `rows` has been moved from by then; this relies
// on m_rows being declared first.
OverlayStack::OverlayStack(std::vector<OverlayRow> rows, OverlayContext context, QWidget* host)
    : QObject(host), m_rows(std::move(rows)), m_context(context), m_host(host), m_standalone(m_rows.size())
{
}

void OverlayStack::show(std::size_t row, std::optional<Shown>& slot)
{
    const OverlayRow& r = m_rows[row];
    const std::optional<QString> identity = r.identity ? r.identity(m_context.store) : std::nullopt;
    // The view is kept only for the same row and identity. A slot whose builder returned null does
    // not count as kept, so the build is tried again at each refresh; a row without a builder is
    // left as it is.
    if (slot && slot->row == row && slot->identity == identity && (slot->view || !r.view)) {
        if (slot->view)
            slot->view->setEnabled(!(r.disabled && r.disabled(m_context.store)));
        return;
    }
    if (slot)
        discard(slot->view);
    // Recorded before the build, so the slot names its row even when no view comes of it.
    slot = Shown{row, identity, nullptr};
    if (!r.view)
        return;
    QWidget* view = r.view(m_context, m_host);
    if (!view)
        return;
    view->setObjectName(r.name);
    view->setEnabled(!(r.disabled && r.disabled(m_context.store)));
    view->setGeometry(m_host->rect());
    view->show();
    slot->view = view;
}

void OverlayStack::refresh()
{
    const bool anyBefore = (m_chain && m_chain->view) ||
                           std::any_of(m_standalone.begin(), m_standalone.end(),
                                       [](const std::optional<Shown>& s) { return s && s->view; });
    // Taken before anything is built, since a new view may take the focus itself. While an overlay
    // stands, the remembered widget stays unchanged.
    if (!anyBefore)
        m_focusBefore = QApplication::focusWidget();

    const std::optional<std::size_t> chain = chainRowShown(m_rows, m_context.store);
    if (chain) {
        show(*chain, m_chain);
    } else if (m_chain) {
        discard(m_chain->view);
        m_chain.reset();
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].inChain)
            continue;
        if (m_rows[i].condition(m_context.store)) {
            show(i, m_standalone[i]);
        } else if (m_standalone[i]) {
            discard(m_standalone[i]->view);
            m_standalone[i].reset();
        }
    }
    restack();

    const bool anyAfter = (m_chain && m_chain->view) ||
                          std::any_of(m_standalone.begin(), m_standalone.end(),
                                      [](const std::optional<Shown>& s) { return s && s->view; });
    // The pointer is a QPointer: if the remembered widget was deleted meanwhile, it is null and
    // the focus stays where it is.
    if (anyBefore && !anyAfter && m_focusBefore) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
        m_focusBefore.clear();
    }
}

void OverlayStack::restack()
{
    std::vector<const Shown*> shown;
    if (m_chain && m_chain->view)
        shown.push_back(&*m_chain);
    for (const auto& s : m_standalone) {
        if (s && s->view)
            shown.push_back(&*s);
    }
    // Equal z-indexes: a row outside the chain stands above the chain's.
    std::stable_sort(shown.begin(), shown.end(), [this](const Shown* a, const Shown* b) {
        return m_rows[a->row].zIndex < m_rows[b->row].zIndex;
    });
    // Each raise() puts a view above its siblings, so the last one raised ends on top: an editor
    // at 100 goes first, the search at 150 after it.
    for (const Shown* s : shown)
        s->view->raise();
}

void OverlayStack::layout()
{
    if (m_chain && m_chain->view)
        m_chain->view->setGeometry(m_host->rect());
    for (const auto& s : m_standalone) {
        if (s && s->view)
            s->view->setGeometry(m_host->rect());
    }
    restack();
}

// A discarded view is not found even while it awaits deletion, because its slot is already reset
// or refilled.
QWidget* OverlayStack::viewOf(const QString& name) const
{
    if (m_chain && m_chain->view && m_rows[m_chain->row].name == name)
        return m_chain->view;
    for (const auto& s : m_standalone) {
        if (s && s->view && m_rows[s->row].name == name)
            return s->view;
    }
    return nullptr;
}

} // namespace kavel
