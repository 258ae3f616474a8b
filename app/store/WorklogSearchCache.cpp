#include "store/WorklogSearchCache.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"

namespace kavel {

WorklogSearchTexts::Entry& WorklogSearchTexts::entry(const TimeBlock& block)
{
    auto it = m_entries.find(block.id);
    if (it == m_entries.end())
        return *m_entries.insert(block.id, Entry{block.title, block.note, {}, {}});
    if (it->title != block.title || it->note != block.note)
        *it = Entry{block.title, block.note, {}, {}};
    return *it;
}

const QString& WorklogSearchTexts::folded(const TimeBlock& block)
{
    Entry& e = entry(block);
    if (!e.folded) {
        const QString plain = ReferenceCodec::plainText(block.title) + u'\n' + ReferenceCodec::plainText(block.note);
        e.folded = unicode::stripDiacriticsAndFold(plain);
    }
    return *e.folded;
}

const std::vector<WorklogReference>& WorklogSearchTexts::references(const TimeBlock& block)
{
    Entry& e = entry(block);
    if (!e.references)
        e.references = ReferenceCodec::references(QString(block.title + u'\n' + block.note));
    return *e.references;
}

void WorklogSearchTexts::trim(qsizetype liveBlocks)
{
    if (m_entries.size() > 2 * liveBlocks + 256)
        m_entries.clear();
}

} // namespace kavel
