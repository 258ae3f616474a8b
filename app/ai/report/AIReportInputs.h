#pragma once

#include "ai/report/AIContextSnapshot.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

namespace kavel {

// The report inputs of one snapshot's chunks, each a run of its sources in order, written from
// parts serialized once: the sources, their ids and the references, each already indented, and
// the answer contract and the time totals, which every chunk shares. A generation measures a
// growing chunk source by source, so that rebuilding and serializing the whole object for every
// candidate would cost it more than the additions themselves. The text is the one
// AIReportSession::input writes for the same sources.
class AIReportInputs {
public:
    explicit AIReportInputs(const AIContextSnapshot& snapshot);

    // The input of the sources from `first` up to but not including `last`.
    QString of(std::size_t first, std::size_t last) const;

private:
    const AIContextSnapshot& m_snapshot;
    std::vector<QByteArray> m_ids;
    std::vector<QByteArray> m_sources;
    std::vector<QByteArray> m_references;
    // The members from the answer contract to the sources' opening, and from the time totals to
    // the end.
    QByteArray m_contract;
    QByteArray m_totals;
};

} // namespace kavel
