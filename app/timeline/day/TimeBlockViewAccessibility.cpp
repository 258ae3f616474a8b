// What assistive technology meets of a block's card besides its painted parts.
#include "timeline/day/TimeBlockView.h"

#include "domain/references/ReferenceCodec.h"
#include "store/WorklogStoreEditors.h"

namespace kavel {

QString TimeBlockView::spokenName() const
{
    // The title as the card shows it: references as marker and name, never their brackets.
    return ReferenceCodec::plainText(m_block.title);
}

QString TimeBlockView::spokenDetails() const
{
    const QString time = timeText();
    const QString status = m_block.renderedStatus();
    return status.isEmpty() ? time : time + QStringLiteral(", ") + status;
}

void TimeBlockView::pressFromAssistiveTechnology()
{
    storeEditors(m_store).openExpandedBlock(m_block.id);
}

} // namespace kavel
