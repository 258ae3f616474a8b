#include "statistics/view/geometry/EntriesTableGeometry.h"

#include <algorithm>

namespace kavel {

namespace {

// The narrowest a text column gets: its cells wrap to two lines and end in an ellipsis. At
// these the whole row, net time included, fits the room the smallest window gives the table
// (848 points).
double narrowestWidth(EntryColumn column)
{
    switch (column) {
    case EntryColumn::activity:
        return 110;
    case EntryColumn::project:
        return 90;
    case EntryColumn::tags:
        return 85;
    case EntryColumn::people:
        return 75;
    default:
        return 0;
    }
}

// A row wider than its room would put its last columns (the times, the duration) behind the
// edge while the text columns hold space they may not need: those give up the difference, each
// in proportion to what it has above its narrowest, before the table scrolls.
void narrowTextColumns(std::vector<EntryColumnWidth>& columns, double availableWidth)
{
    const double over = entryRowWidth(columns) - availableWidth;
    if (over <= 0)
        return;
    double room = 0;
    for (const EntryColumnWidth& c : columns)
        if (narrowestWidth(c.column) > 0)
            room += std::max(0.0, c.width - narrowestWidth(c.column));
    if (room <= 0)
        return;
    const double share = std::min(1.0, over / room);
    for (EntryColumnWidth& c : columns)
        if (narrowestWidth(c.column) > 0)
            c.width -= share * std::max(0.0, c.width - narrowestWidth(c.column));
}

} // namespace

std::vector<EntryColumnWidth> entryColumns(bool compact, double availableWidth, bool net, bool notes)
{
    const double x = compact ? std::max(0.0, availableWidth - 890) : 0;
    std::vector<EntryColumnWidth> out{
        {EntryColumn::date, 65},
        {EntryColumn::activity, compact ? 240 + 0.4 * x : 220},
        {EntryColumn::project, 165 + 0.2 * x},
        {EntryColumn::tags, 155 + 0.2 * x},
        {EntryColumn::people, 140 + 0.2 * x},
    };
    if (!compact)
        out.push_back({EntryColumn::time, 95});
    out.push_back({EntryColumn::duration, 75});
    if (!compact)
        out.push_back({EntryColumn::status, 85});
    if (net)
        out.push_back({EntryColumn::net, 80});
    if (notes)
        out.push_back({EntryColumn::notes, 240});
    narrowTextColumns(out, availableWidth);
    return out;
}

double entryRowWidth(const std::vector<EntryColumnWidth>& columns, double spacing)
{
    double w = 0;
    for (const EntryColumnWidth& c : columns)
        w += c.width;
    return columns.empty() ? 0 : w + spacing * double(columns.size() - 1);
}

EntriesPage entriesPage(std::size_t entries, std::size_t requestedPage, std::size_t pageSize, bool compact)
{
    EntriesPage p;
    if (compact) {
        p.count = std::min<std::size_t>(entries, 4);
        return p;
    }
    pageSize = std::max<std::size_t>(pageSize, 1);
    const std::size_t last = entries == 0 ? 0 : (entries - 1) / pageSize;
    p.shownPage = std::min(requestedPage, last);
    p.first = p.shownPage * pageSize;
    p.count = std::min(pageSize, entries - std::min(entries, p.first));
    p.canGoBack = p.shownPage > 0;
    p.canGoOn = (p.shownPage + 1) * pageSize < entries;
    return p;
}

} // namespace kavel
