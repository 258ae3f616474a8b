#pragma once

#include "domain/models/TimeBlock.h"

#include <QHash>
#include <QString>

#include <map>
#include <utility>

class QLabel;
class QWidget;

namespace kavel {

// One entry of the report's day list: a coloured bar, the title, the time range, the note when
// notes are asked for, the planned line, and the duration at the end.
QWidget* reportEntryCard(const TimeBlock& block, bool includeNotes);

// A day's label above its entries.
QLabel* reportDayLabel(const QString& text);

// The heights the report's rows take at a width, asked of labels made exactly like the rows' own
// (hidden children of `host`), and remembered per text: a long period costs one measurement per
// distinct title, note and duration, so stepping its dates measures next to nothing.
class ReportRowMeasure {
public:
    explicit ReportRowMeasure(QWidget& host);

    int dayLabelHeight();
    int entryHeight(const TimeBlock& block, bool includeNotes, int width);
    // Fonts or the style changed: every remembered height is stale.
    void forget();

private:
    enum class Text { title, note };
    int wrappedHeight(Text which, const QString& markup, int width);
    int durationWidth(std::int64_t minutes);
    int measureEntry(const TimeBlock& block, bool includeNotes, int width);

    // An entry's texts by the buffers they are stored in: a report shares them with the store, so
    // an entry measured before is found again without reading its texts.
    struct EntryKey {
        const void* title;
        const void* note;
        std::int64_t minutes;
        bool planned;
        bool includeNotes;
        int width;
        friend bool operator==(const EntryKey&, const EntryKey&) = default;
        friend size_t qHash(const EntryKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.title, key.note, key.minutes, key.planned, key.includeNotes, key.width);
        }
    };
    struct KnownEntry {
        // Held so that no other text can come to live in the buffers the key names.
        QString title;
        QString note;
        int height;
    };

    QLabel* m_day;
    QLabel* m_title;
    QLabel* m_time;
    QLabel* m_note;
    QLabel* m_planned;
    QLabel* m_duration;
    int m_dayHeight = -1;
    int m_timeHeight = -1;
    int m_plannedHeight = -1;
    int m_durationHeight = -1;
    // Keyed by the text as stored (its markup), so a known text is not flattened again.
    std::map<std::pair<Text, int>, QHash<QString, int>> m_heights;
    QHash<std::int64_t, int> m_durationWidths;
    QHash<EntryKey, KnownEntry> m_entries;
};

} // namespace kavel
