/*
 * Builds the entry table of the statistics screens: it sorts the entries, turns each into display
 * texts and colours, and paints the header and the rows. entryRowContent does the lookups in store
 * and screen once, so a row later paints from its own copy. Header and rows find their cells
 * through the same columnLeft, which lines them up as long as both get the same columns. A row
 * fixes its height in the constructor by wrapping its texts, and paintEvent wraps them again, so
 * font, width and line limit must agree in both places.
 */
#include "statistics/view/EntryRows.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QCollator>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kavel {

namespace {

constexpr double cellSpacing = 10;

QString columnTitle(EntryColumn column)
{
    switch (column) {
    case EntryColumn::date: return l10n(u"Date");
    case EntryColumn::activity: return l10n(u"Activity");
    case EntryColumn::project: return l10n(u"Project");
    case EntryColumn::tags: return l10n(u"Tags");
    case EntryColumn::people: return l10n(u"People");
    case EntryColumn::time: return l10n(u"Time");
    case EntryColumn::duration: return l10n(u"Duration");
    case EntryColumn::status: return l10n(u"Status");
    case EntryColumn::net: return l10n(u"Net time");
    case EntryColumn::notes: return l10n(u"Notes");
    }
    return {};
}

// The lines a text takes in a width: at most `most`, the last one cut with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int most)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With `most` at 2 the first line is kept as wrapped and the second takes all remaining
        // text, elided. simplified() turns line breaks in that rest into spaces, so it stays one
        // line. `most` must be at least 1.
        if (lines.size() == most - 1) {
            // The rest of the text on the last line, cut to fit.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Whole points for a width that sums fractions of the spare room.
int wholePoints(double width)
{
    // The small allowance keeps rounding noise from adding a point: 420.0000001 gives 420, while
    // 420.3 gives 421.
    return int(std::ceil(width - 1e-6));
}

double columnLeft(const std::vector<EntryColumnWidth>& columns, std::size_t index)
{
    // Each earlier column adds its width and one gap: widths 60 and 100 put the column at index 2
    // at 180.
    double x = 0;
    for (std::size_t i = 0; i < index; ++i)
        x += columns[i].width + cellSpacing;
    return x;
}

} // namespace

std::vector<const StatisticsEntry*> sortedEntries(const std::vector<StatisticsEntry>& entries, const QString& sort)
{
    // The result points into `entries`, which must outlive it and must not be changed meanwhile. A
    // `sort` that fits none of the branches leaves the given order.
    std::vector<const StatisticsEntry*> out;
    out.reserve(entries.size());
    for (const StatisticsEntry& e : entries)
        out.push_back(&e);
    if (sort == StatisticsScreen::oldestFirst) {
        // The engine lists each day's entries in block order already; only the days turn round.
        std::stable_sort(out.begin(), out.end(), [](const StatisticsEntry* a, const StatisticsEntry* b) {
            return a->day.secondsSince(b->day) < 0;
        });
    } else if (sort == StatisticsScreen::longestFirst) {
        // Length here is the span on the clock, not netMinutes. Equal lengths fall back to the id,
        // so the order does not depend on how the entries came in.
        std::stable_sort(out.begin(), out.end(), [](const StatisticsEntry* a, const StatisticsEntry* b) {
            const std::int64_t la = a->block.endMinute - a->block.startMinute;
            const std::int64_t lb = b->block.endMinute - b->block.startMinute;
            if (la != lb)
                return la > lb;
            return uuidTextLess(a->block.id, b->block.id);
        });
    } else if (sort == StatisticsScreen::byActivity) {
        // One key per entry, made before sorting: a long log has thousands.
        // The user's locale; without one (the C locale compares code units) the interface's.
        const QLocale locale = QLocale().language() == QLocale::C ? QLocale(toText(AppLocalization::shared().language()))
                                                                  : QLocale();
        QCollator collator(locale);
        // Digits compare as numbers, so "Task 2" comes before "Task 10".
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, const StatisticsEntry*>> keyed;
        keyed.reserve(out.size());
        for (const StatisticsEntry* e : out)
            keyed.emplace_back(collator.sortKey(ReferenceCodec::plainText(e->block.title)), e);
        // Titles that differ only in case have equal keys; the stable sort then keeps them in the
        // given order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            out[i] = keyed[i].second;
    }
    return out;
}

QString activityTitle(const TimeBlock& block)
{
    // References are left out because the row shows them in columns of their own: "Call " followed
    // by a reference gives "Call". A title made only of references would end up empty, so it falls
    // back to its plain text.
    QString literal;
    for (const ReferenceCodec::Part& part : ReferenceCodec::parts(block.title)) {
        if (!part.isReference())
            literal += part.text;
    }
    literal = literal.trimmed();
    return literal.isEmpty() ? ReferenceCodec::plainText(block.title) : literal;
}

QString statusText(BlockKind kind)
{
    switch (kind) {
    case BlockKind::calendar: return l10n(u"Unreviewed");
    case BlockKind::planned: return l10n(u"Planned");
    case BlockKind::logged: return l10n(u"Recorded");
    case BlockKind::pause: return l10n(u"Break");
    }
    return {};
}

EntryRowContent entryRowContent(const StatisticsEntry& entry, const StatisticsScreen& view, const WorklogStore& store)
{
    const TimeBlock& block = entry.block;
    EntryRowContent c;
    c.date = StatisticsTexts::monthDay(entry.day, store.calendar());
    c.activity = activityTitle(block);
    std::vector<QString> ids(entry.projectIDs.begin(), entry.projectIDs.end());
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
    // The single dot can show one colour only: none assigned and several assigned each have a
    // colour of their own, though the text beside it names every project.
    c.projectColor = view.color(ids.empty()       ? StatisticsAllocation::unassignedID
                                : ids.size() == 1 ? ids.front()
                                                  : StatisticsAllocation::ambiguousID);
    QStringList names;
    for (const QString& id : ids)
        names << view.allocationName(id);
    c.projects = names.isEmpty() ? l10n(u"Unassigned") : names.join(QStringLiteral(", "));
    const std::set<QString>& projectTags = storeStatistics(store).statisticsConfiguration().projectTagIDs;
    QStringList people;
    for (const ReferenceCodec::IdentifiedReference& r :
         ReferenceCodec::identifiedReferences(QString(block.title + u'\n' + block.note))) {
        // People are all listed. Of the other references, those configured as project tags are
        // skipped, the first two become chips and the rest are only counted: five of them give two
        // chips and add 3 to moreTags.
        if (r.reference.kind == ReferenceKind::person) {
            people << StatisticsMarks::displayText(r.reference);
        } else if (!projectTags.count(r.id)) {
            if (c.tags.size() < 2)
                c.tags.emplace_back(StatisticsMarks::displayText(r.reference), view.color(r.id));
            else
                ++c.moreTags;
        }
    }
    c.people = people.join(u' ');
    c.time = TimelineLogic::format(block.startMinute) + u'–' + TimelineLogic::format(block.endMinute);
    c.duration = TimelineLogic::durationLabel(block.endMinute - block.startMinute);
    c.status = statusText(block.kind);
    c.net = TimelineLogic::durationLabel(entry.netMinutes);
    c.notes = ReferenceCodec::plainText(block.note);
    return c;
}

EntryHeader::EntryHeader(std::vector<EntryColumnWidth> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns))
{
    setObjectName(QStringLiteral("statisticsEntryColumns"));
    // 22 for the titles and 1 for the rule that paintEvent draws below them.
    setFixedHeight(23);
    setMinimumWidth(wholePoints(entryRowWidth(m_columns)));
}

void EntryHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont font = systemFont(10);
    p.setFont(font);
    p.setPen(Palette::muted.resolve(*this));
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const QRectF cell(columnLeft(m_columns, i), 0, m_columns[i].width, 22);
        const QStringList lines = wrappedLines(columnTitle(m_columns[i].column), font, cell.width(), 2);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'));
    }
    p.fillRect(QRectF(0, 22, width(), 1), StatisticsTheme::border.resolve(*this));
}

EntryRow::EntryRow(EntryRowContent content, std::vector<EntryColumnWidth> columns, double padding, QWidget* parent)
    : QAbstractButton(parent), m_content(std::move(content)), m_columns(std::move(columns)), m_padding(padding)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The arguments have been moved from, so the members must be read from here on.
    setAccessibleName(m_content.date + u", " + m_content.activity + u", " + m_content.duration);
    // The row is as high as its tallest cell: one or two lines of text.
    const QFont font = systemFont(11);
    int lines = 1;
    // Project and tags are painted on a single line whatever their length, so they cannot make the
    // row taller. Starting from 1 keeps a row with empty cells one line high.
    for (const EntryColumnWidth& c : m_columns) {
        if (c.column != EntryColumn::project && c.column != EntryColumn::tags)
            lines = std::max<int>(lines, int(wrappedLines(cellText(c.column), font, c.width, 2).size()));
    }
    // The added 1 is the separator at the bottom: padding 6 and two lines of 14 give 40, so the
    // row is 41 high.
    m_height = int(std::ceil(2 * m_padding + lines * QFontMetricsF(font).lineSpacing())) + 1;
    setFixedHeight(m_height);
    setMinimumWidth(wholePoints(entryRowWidth(m_columns)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize EntryRow::sizeHint() const
{
    return {wholePoints(entryRowWidth(m_columns)), m_height};
}

QString EntryRow::cellText(EntryColumn column) const
{
    switch (column) {
    case EntryColumn::date: return m_content.date;
    case EntryColumn::activity: return m_content.activity;
    case EntryColumn::project: return m_content.projects;
    // Tags are painted as coloured chips, so there is no text to wrap.
    case EntryColumn::tags: return {};
    case EntryColumn::people: return m_content.people;
    case EntryColumn::time: return m_content.time;
    case EntryColumn::duration: return m_content.duration;
    case EntryColumn::status: return m_content.status;
    case EntryColumn::net: return m_content.net;
    case EntryColumn::notes: return m_content.notes;
    }
    return {};
}

void EntryRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = systemFont(11);
    const QFontMetricsF fm(font);
    const QColor ink = Palette::ink.resolve(*this);
    // The separator is left out of the centring: a height of 41 gives 20.
    const double middle = (height() - 1) / 2.0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const EntryColumn column = m_columns[i].column;
        const double left = columnLeft(m_columns, i);
        const double w = m_columns[i].width;
        // The clip keeps a wide chip or dot out of the next column; restore() lifts it again
        // before the next cell.
        p.save();
        p.setClipRect(QRectF(left, 0, w, height()));
        if (column == EntryColumn::project) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_content.projectColor.resolve(*this));
            p.drawEllipse(QRectF(left, middle - 3.5, 7, 7));
            p.setFont(font);
            p.setPen(ink);
            p.drawText(QRectF(left + 13, 0, w - 13, height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(m_content.projects, Qt::ElideRight, w - 13));
        } else if (column == EntryColumn::tags) {
            double x = left;
            for (const auto& [text, colour] : m_content.tags) {
                const QSizeF size = StatisticsMarks::chipSize(text);
                StatisticsMarks::paintChip(p, *this, QPointF(x, middle - size.height() / 2), text, colour);
                x += size.width() + 4;
            }
            if (m_content.moreTags > 0) {
                p.setFont(systemFont(10));
                p.setPen(Palette::muted.resolve(*this));
                // Two long chips can push x past the cell's right edge, and the width must not
                // turn negative then.
                p.drawText(QRectF(x, 0, std::max(0.0, left + w - x), height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                           l10n(u"+%@", {QString::number(m_content.moreTags)}));
            }
        } else {
            p.setFont(font);
            p.setPen(ink);
            // Same font, width and limit of two lines as in the constructor, or the text would not
            // fit the fixed height. With the middle at 20, two lines of 14 start at 6.
            const QStringList lines = wrappedLines(cellText(column), font, w, 2);
            const double top = middle - lines.size() * fm.lineSpacing() / 2;
            for (qsizetype l = 0; l < lines.size(); ++l)
                p.drawText(QRectF(left, top + double(l) * fm.lineSpacing(), w, fm.lineSpacing()),
                           Qt::AlignLeft | Qt::AlignVCenter, lines[l]);
        }
        p.restore();
    }
    p.fillRect(QRectF(0, height() - 1, width(), 1), StatisticsTheme::border.resolve(lookOf(*this), 0.5));
    // Drawn after the cells, when no clip is left. The bottom is drawn in one further than the
    // other sides because of the separator.
    if (hasFocus())
        paintFocusRing(p, *this, QRectF(rect()).adjusted(1, 1, -1, -2), 4);
}

void EntryRow::keyPressEvent(QKeyEvent* event)
{
    // A key that clickOnReturn has dealt with goes no further. The rest must reach the base class,
    // which makes Space press the button.
    if (!clickOnReturn(*this, *event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace kavel
