#pragma once

#include <cstddef>
#include <vector>

namespace kavel {

// The columns of the entries table, left to right.
enum class EntryColumn { date, activity, project, tags, people, time, duration, status, net, notes };

struct EntryColumnWidth {
    EntryColumn column;
    double width = 0;

    friend bool operator==(const EntryColumnWidth&, const EntryColumnWidth&) = default;
};

// The shown columns and their widths; compact spreads the width beyond 890 pt over the text
// columns and leaves out time and status. Short of room, the text columns narrow first, so that
// the last columns stay in view.
std::vector<EntryColumnWidth> entryColumns(bool compact, double availableWidth, bool net, bool notes);
double entryRowWidth(const std::vector<EntryColumnWidth>& columns, double spacing = 10);

// One page of the table: rows [first, first + count) of n.
struct EntriesPage {
    std::size_t shownPage = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    bool canGoBack = false;
    bool canGoOn = false;

    friend bool operator==(const EntriesPage&, const EntriesPage&) = default;
};
// The requested page clamped to the last one; compact always shows the first four rows.
EntriesPage entriesPage(std::size_t entries, std::size_t requestedPage, std::size_t pageSize, bool compact);

} // namespace kavel
