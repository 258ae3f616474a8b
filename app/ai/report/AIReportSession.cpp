/*
 * Holds the report's text with its undo steps, export marks and cancellation. Replacing the text
 * raises the revision, and the export marks and the typing run are compared with that number.
 * Callers record the old state with remember before they replace the text, and changed is emitted
 * after the fields are set.
 */
#include "ai/report/AIReportSession.h"

namespace kavel {

AIReportSession::AIReportSession(QObject* parent) : QObject(parent) {}

AIReportSession::~AIReportSession()
{
    if (m_task)
        m_task->cancel();
}

bool AIReportSession::dirty() const
{
    if (m_text.isEmpty())
        return false;
    // Text alone is not enough: exported at revision 5, edited to 6 and typed back to the same
    // text at 7, the report counts as unexported again.
    return m_exportedText != m_text || m_exportedRevision != m_revision;
}

void AIReportSession::setSelection(TextRange selection)
{
    publish(m_selection, selection);
}

void AIReportSession::setError(std::optional<QString> error)
{
    publish(m_error, std::move(error));
}

void AIReportSession::remember()
{
    m_history.push_back({m_text, m_context});
    if (m_history.size() > historyLimit)
        m_history.erase(m_history.begin());
}

void AIReportSession::manualEdit(const QString& text, bool continuesTyping)
{
    if (text == m_text)
        return;
    // Typing that left revision 5 joins its step while the revision is 5. After an undo makes it
    // 6, the next keystroke records a new step even when it claims to continue.
    if (!continuesTyping || m_typedRevision != m_revision || m_history.empty())
        remember();
    m_text = text;
    m_typedRevision = ++m_revision;
    m_highlights.clear();
    Q_EMIT changed();
}

void AIReportSession::undo()
{
    if (m_history.empty() || m_busy)
        return;
    DraftState step = std::move(m_history.back());
    m_history.pop_back();
    // The conversation belonged to the report basis it was held on.
    const bool sameBasis = step.context.has_value() == m_context.has_value()
        && (!step.context || step.context->captured == m_context->captured);
    if (!sameBasis)
        m_turns.clear();
    m_text = std::move(step.text);
    m_context = std::move(step.context);
    ++m_revision;
    m_highlights.clear();
    m_selection = {};
    Q_EMIT changed();
}

void AIReportSession::exported()
{
    if (m_exportedText == m_text && m_exportedRevision == m_revision)
        return;
    m_exportedText = m_text;
    m_exportedRevision = m_revision;
    Q_EMIT changed();
}

void AIReportSession::cancel()
{
    m_generation = QUuid::createUuid();
    if (m_task)
        m_task->cancel();
    Q_EMIT changed();
}

} // namespace kavel
