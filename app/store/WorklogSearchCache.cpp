/*
 * Keeps the folded text and the references of blocks, worked out at the first request and reused
 * while title and note stay the same. Both getters go through entry(), which finds or renews the
 * block's record, and trim() bounds how many records pile up.
 */
#include "store/WorklogSearchCache.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"

namespace kavel {

namespace {

QString foldedText(const TimeBlock& block)
{
    const QString plain = ReferenceCodec::plainText(block.title) + u'\n' + ReferenceCodec::plainText(block.note);
    return unicode::stripDiacriticsAndFold(plain);
}

} // namespace

WorklogSearchTexts::Entry& WorklogSearchTexts::entry(Date day, const TimeBlock& block)
{
    const Key key{day.seconds, block.id};
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return *m_entries.insert(key, Entry{block.title, block.note, {}, {}});
    // A changed title or note replaces the whole record, which empties both results; references
    // handed out for the old text end here.
    if (it->title != block.title || it->note != block.note)
        *it = Entry{block.title, block.note, {}, {}};
    return *it;
}

const QString& WorklogSearchTexts::folded(Date day, const TimeBlock& block)
{
    Entry& e = entry(day, block);
    if (!e.folded)
        e.folded = foldedText(block);
    return *e.folded;
}

const std::vector<WorklogReference>& WorklogSearchTexts::references(Date day, const TimeBlock& block)
{
    Entry& e = entry(day, block);
    if (!e.references)
        e.references = ReferenceCodec::references(QString(block.title + u'\n' + block.note));
    return *e.references;
}

void WorklogSearchTexts::trim(qsizetype liveBlocks)
{
    // Records of deleted blocks are not removed singly. With 100 live blocks, 456 records may stay
    // and the 457th clears them all, the live ones to be worked out again.
    if (m_entries.size() > 2 * liveBlocks + 256)
        m_entries.clear();
}

} // namespace kavel
