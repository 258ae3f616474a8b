/*
 * Previews what saving an entry would do to the other blocks of its day. The owner passes its
 * current state to refresh(), which picks one of two boxes, the split preview or the overlap list,
 * or hides the whole widget. The texts are then written from that state, and the overlap rows are
 * rebuilt from the store's blocks every time. The checkbox only reports a click through the
 * callback; the flag itself lives with the owner and comes back with the next refresh().
 */
#include "workflows/entry/OverlapReview.h"

#include "domain/features/OverlapAdjustment.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStorePendingChanges.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/RoundedBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

const QString separator = QStringLiteral(" · ");
const QString dash = QStringLiteral("–");

QString span(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + dash + TimelineLogic::format(end);
}

// The scroll area of the rows: as tall as its rows, at most 160. Its own layout knows nothing
// of the rows, so it asks for a new size whenever they change.
class RowScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea::setWidget() installs the scroll area as an event filter on its widget, which is
    // how the rows' layout requests arrive here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    // Two more than the rows need, up to the limit: rows 70 high give 72, rows 300 high give 160
    // and scroll. Without a widget the height is 2.
    QSize sizeHint() const override
    {
        const int content = widget() ? widget()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), std::min(content + 2, 160)};
    }
    // The minimum height equals the wanted one, so a tight parent layout cannot squeeze the list
    // below its rows.
    QSize minimumSizeHint() const override
    {
        return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
    }
};

} // namespace

// Starts hidden with both boxes in place; nothing shows until the first refresh() finds a reason.
OverlapReview::OverlapReview(const WorklogStore& store, std::function<void(bool)> setAdjustPrevious, QWidget* parent)
    : QWidget(parent), m_store(store), m_setAdjustPrevious(std::move(setAdjustPrevious))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    buildSplit();
    buildOverlaps();
    column->addWidget(m_split);
    column->addWidget(m_overlaps);
    m_split->hide();
    m_overlaps->hide();
    setVisible(false);
}

void OverlapReview::buildSplit()
{
    m_split = new RoundedBox(Palette::logged, 10, Palette::line, 1, this);
    m_split->setObjectName(QStringLiteral("quickAddSplitPreview"));
    auto* stack = new QVBoxLayout(m_split);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    m_splitHeading = tokenLabel(m_split, 12, QFont::DemiBold, Palette::ink);
    m_firstRest = tokenLabel(m_split, 12, QFont::Normal, Palette::ink, QStringLiteral("splitFirstRest"));
    m_newEntry = tokenLabel(m_split, 12, QFont::DemiBold, Palette::ink, QStringLiteral("splitNewEntry"));
    m_secondRest = tokenLabel(m_split, 12, QFont::Normal, Palette::ink, QStringLiteral("splitSecondRest"));
    m_splitCaption = tokenLabel(m_split, 12, QFont::Normal, Palette::muted);
    m_splitInvalid = tokenLabel(m_split, 12, QFont::Normal, Palette::danger, QStringLiteral("splitInvalid"));
    // The order of this list is the order on screen: the first rest, the new entry and the second
    // rest follow each other as they do in the day.
    for (QLabel* label : {m_splitHeading, m_firstRest, m_newEntry, m_secondRest, m_splitCaption, m_splitInvalid}) {
        wrapWords(*label);
        stack->addWidget(label);
    }
}

void OverlapReview::buildOverlaps()
{
    m_overlaps = new RoundedBox(Palette::pause, 10, std::nullopt, 1, this);
    m_overlaps->setObjectName(QStringLiteral("overlapReview"));
    auto* stack = new QVBoxLayout(m_overlaps);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    m_overlapHeading = tokenLabel(m_overlaps, 12, QFont::DemiBold, Palette::ink);
    stack->addWidget(m_overlapHeading);
    auto* scroll = new RowScroll(m_overlaps);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, since setWidget() below takes ownership.
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(5);
    // The resizable scroll area stretches this widget to its viewport; the alignment keeps a few
    // rows together at the top instead of spreading them out.
    m_rowLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_rows);
    // Must come after setWidget(), which turns the background on for the widget it is given. With
    // all three off, the colour of the box shows behind the rows.
    m_rows->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    stack->addWidget(scroll);
    m_adjust = new QCheckBox(m_overlaps);
    m_adjust->setObjectName(QStringLiteral("adjustPreviousToggle"));
    m_adjust->setFont(systemFont(12));
    // Only the user's clicks write the flag; refresh() sets the box quietly.
    connect(m_adjust, &QCheckBox::clicked, this, [this](bool on) {
        if (m_setAdjustPrevious)
            m_setAdjustPrevious(on);
    });
    stack->addWidget(m_adjust);
    m_overlapCaption = tokenLabel(m_overlaps, 12, QFont::Normal, Palette::muted);
    wrapWords(*m_overlapCaption);
    stack->addWidget(m_overlapCaption);
}

// A split takes precedence, even while the entry is invalid, because its box also holds the
// warning about that. Conflicts are looked up only for a valid entry, as a time that does not
// parse stands as minute -1 in the candidate and would give a meaningless overlap.
void OverlapReview::refresh(const Editor& editor)
{
    if (editor.splitOriginal)
        m_section = Section::split;
    else if (editor.valid && !storePendingChanges(m_store).conflicts(editor.candidate).empty())
        m_section = Section::overlaps;
    else
        m_section = Section::none;
    m_split->setVisible(m_section == Section::split);
    m_overlaps->setVisible(m_section == Section::overlaps);
    setVisible(m_section != Section::none);
    if (m_section == Section::split)
        fillSplit(editor);
    else if (m_section == Section::overlaps)
        fillOverlaps(editor);
}

// With an original from minute 540 to 720 and a new entry from 600 to 660, the three lines cover
// 540 to 600, 600 to 660 and 660 to 720. The outer times come from the original, the inner ones
// from the typed texts.
void OverlapReview::fillSplit(const Editor& editor)
{
    // Dereferenced without a test: refresh() comes here only when splitOriginal is set.
    const TimeBlock& original = *editor.splitOriginal;
    // Isolation keeps right-to-left text in a title from reordering the times next to it.
    const QString originalTitle = unicode::isolated(ReferenceCodec::drawnText(original.title));
    // The new entry's times as typed: an unparsable text shows as it is.
    m_splitHeading->setText(l10n(u"Hier einschieben und bestehenden Eintrag teilen?"));
    m_firstRest->setText(TimelineLogic::format(original.startMinute) + dash + editor.start + separator + originalTitle);
    // An end that does not parse is -1, so a start of 600 would give -601; the length is then
    // shown as 0.
    const std::int64_t length = std::max<std::int64_t>(0, editor.candidate.endMinute - editor.candidate.startMinute);
    m_newEntry->setText(editor.start + dash + editor.end + separator +
                        unicode::isolated(ReferenceCodec::drawnText(editor.title)) + separator +
                        TimelineLogic::durationLabel(length));
    m_secondRest->setText(editor.end + dash + TimelineLogic::format(original.endMinute) + separator + originalTitle);
    m_splitCaption->setText(
        l10n(u"Titel, Notizen und Verweise bleiben in beiden Teilen erhalten. Änderungen bleiben lokal."));
    m_splitInvalid->setText(l10n(
        u"Beide Reststücke müssen mindestens 10 Minuten lang bleiben. Weitere Überschneidungen sind nicht erlaubt."));
    m_splitInvalid->setVisible(!editor.valid);
}

void OverlapReview::fillOverlaps(const Editor& editor)
{
    m_overlapHeading->setText(l10n(u"Überschneidungen"));
    m_adjust->setText(l10n(u"Andere Einträge wie gezeigt anpassen?"));
    m_adjust->setChecked(editor.adjustPrevious);
    m_overlapCaption->setText(
        l10n(u"Vollständig überdeckte Einträge werden entfernt. Ohne Haken bleiben die Überschneidungen bestehen."));
    // The rows follow the day as it is now.
    while (QLayoutItem* item = m_rowLayout->takeAt(0)) {
        // A layout item does not own its widget, so the label and the item are deleted separately.
        // Deleting at once also keeps old rows out of the height that RowScroll measures.
        delete item->widget();
        delete item;
    }
    // Each adjustment pairs a block with the pieces of it that would remain. No piece means the
    // block would go, shown in the danger colour; two pieces, say 540 to 560 and 580 to 600, are
    // joined by a slash.
    for (const OverlapAdjustment& adjustment :
         OverlapAdjustment::plan(storeDayQueries(m_store).blocks(editor.day), editor.candidate)) {
        const TimeBlock& block = adjustment.original;
        QString rest;
        if (adjustment.remaining.empty()) {
            rest = l10n(u"Entfernen");
        } else {
            QStringList pieces;
            for (const MinuteRange& piece : adjustment.remaining)
                pieces.append(span(piece.lower, piece.upper));
            rest = pieces.join(QStringLiteral(" / "));
        }
        // The block's id in the name tells rows apart even when two blocks have the same title.
        QLabel* row = tokenLabel(m_rows, 12, QFont::Normal,
                                 adjustment.remaining.empty() ? Palette::danger : Palette::ink,
                                 QStringLiteral("overlapRow-") + uuidText(block.id));
        row->setText(unicode::isolated(ReferenceCodec::drawnText(block.title)) + separator +
                     span(block.startMinute, block.endMinute) + QStringLiteral(" → ") + rest);
        m_rowLayout->addWidget(row);
        // Shown now, not once the event loop gets to it: a row still hidden counts for no height.
        row->show();
    }
}

} // namespace kavel
