#include "ai/report/AIReportInputs.h"

#include "ai/report/AIReportSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace kavel {

namespace {

// A value as an element of an array that is a member of the top-level object: its indented form
// shifted by two levels. Strings in indented JSON hold no line break of their own, so every line
// is one of the value's.
QByteArray element(const QJsonValue& value)
{
    const QByteArray alone = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Indented);
    // "[\n" + the element indented by one level + "\n]\n"
    const QByteArray lines = alone.sliced(2, alone.size() - 2 - 3);
    QByteArray shifted;
    shifted.reserve(lines.size() + lines.count('\n') * 4 + 4);
    for (const QByteArray& line : lines.split('\n')) {
        if (!shifted.isEmpty())
            shifted += '\n';
        shifted += "    " + line;
    }
    return shifted;
}

void appendArray(QByteArray& out, const std::vector<const QByteArray*>& elements)
{
    if (elements.empty()) {
        out += "[\n    ]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += ",\n";
        out += *elements[i];
    }
    out += "\n    ]";
}

} // namespace

AIReportInputs::AIReportInputs(const AIContextSnapshot& snapshot) : m_snapshot(snapshot)
{
    m_ids.reserve(snapshot.sources.size());
    m_sources.reserve(snapshot.sources.size());
    for (const AISource& source : snapshot.sources) {
        m_ids.push_back(element(source.id));
        m_sources.push_back(element(source.toJson()));
    }
    for (const AIReferenceInfo& reference : snapshot.references)
        m_references.push_back(element(reference.toJson()));
    // The shared members as the input of no source writes them, between its empty lists.
    const QByteArray empty = AIReportSession::input({}, snapshot).toUtf8();
    const QByteArray afterIDs = "\"requiredSourceIDs\": [\n    ]";
    const QByteArray afterSources = "\"sources\": [\n    ]";
    const qsizetype contract = empty.indexOf(afterIDs) + afterIDs.size();
    const qsizetype sources = empty.indexOf(afterSources);
    m_contract = empty.sliced(contract, sources - contract) + "\"sources\": ";
    m_totals = empty.sliced(sources + afterSources.size());
}

QString AIReportInputs::of(std::size_t first, std::size_t last) const
{
    QSet<QString> mentioned;
    std::vector<const QByteArray*> ids;
    std::vector<const QByteArray*> sources;
    qsizetype size = m_contract.size() + m_totals.size() + 64;
    for (std::size_t i = first; i < last; ++i) {
        for (const QString& reference : m_snapshot.sources[i].references)
            mentioned.insert(reference);
        ids.push_back(&m_ids[i]);
        sources.push_back(&m_sources[i]);
        size += m_ids[i].size() + m_sources[i].size() + 2;
    }
    std::vector<const QByteArray*> references;
    for (std::size_t i = 0; i < m_snapshot.references.size(); ++i) {
        if (mentioned.contains(m_snapshot.references[i].id)) {
            references.push_back(&m_references[i]);
            size += m_references[i].size() + 2;
        }
    }
    QByteArray out;
    out.reserve(size);
    out += "{\n    \"references\": ";
    appendArray(out, references);
    out += ",\n    \"requiredSourceIDs\": ";
    appendArray(out, ids);
    out += m_contract;
    appendArray(out, sources);
    out += m_totals;
    return QString::fromUtf8(out);
}

} // namespace kavel
