#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace kavel {

class RoundedBox;
class WorklogStore;

// The last section of the entry editor: what saving will do to the day's other blocks. Either
// the split of an existing block around the new entry, or the blocks the entry overlaps with
// what would remain of each, and the switch that decides whether saving trims them. Changes
// no data; the switch only writes the editor's flag.
class OverlapReview final : public QWidget {
    Q_OBJECT
public:
    // What the review reads of its editor, afresh on every refresh.
    struct Editor {
        Date day;
        std::optional<TimeBlock> splitOriginal;
        TimeBlock candidate;
        bool valid = false;
        // The texts as typed.
        QString start;
        QString end;
        QString title;
        bool adjustPrevious = true;
    };
    enum class Section { none, split, overlaps };

    OverlapReview(const WorklogStore& store, std::function<void(bool)> setAdjustPrevious, QWidget* parent = nullptr);

    void refresh(const Editor& editor);
    Section section() const { return m_section; }

private:
    void buildSplit();
    void buildOverlaps();
    void fillSplit(const Editor& editor);
    void fillOverlaps(const Editor& editor);

    const WorklogStore& m_store;
    std::function<void(bool)> m_setAdjustPrevious;
    Section m_section = Section::none;

    RoundedBox* m_split = nullptr;
    QLabel* m_splitHeading = nullptr;
    QLabel* m_firstRest = nullptr;
    QLabel* m_newEntry = nullptr;
    QLabel* m_secondRest = nullptr;
    QLabel* m_splitCaption = nullptr;
    QLabel* m_splitInvalid = nullptr;

    RoundedBox* m_overlaps = nullptr;
    QLabel* m_overlapHeading = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
    QCheckBox* m_adjust = nullptr;
    QLabel* m_overlapCaption = nullptr;
};

} // namespace kavel
