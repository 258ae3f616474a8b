#include "workflows/reports/ReportEntryCard.h"

#include "workflows/reports/OverlayParts.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The card's geometry, shared by the card and its measure.
constexpr int cardInset = 14;
constexpr int cardSpacing = 14;
constexpr int barWidth = 3;
constexpr int lineSpacing = 5;

// The coloured bar at the leading edge of an entry card, as tall as the card.
class EntryBar final : public QWidget {
public:
    explicit EntryBar(PaletteColor color) : m_color(color)
    {
        setFixedWidth(barWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color.resolve(*this));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    PaletteColor m_color;
};

// A user's text in a card: it wraps, and it never asks for more width than the column has, so
// that a long title cannot push the card (and the panel's controls) out of the window. A single
// word wider than the column is cut at its edge; the text stays selectable whole.
void fitToColumn(QLabel& label)
{
    wrapWords(label);
    label.setMinimumWidth(1);
}

// The labels of a card, made the same way for the card and for its measure.
QLabel* titleLabel(const QString& text)
{
    QLabel* title = overlayLabel(text, 14, QFont::DemiBold);
    fitToColumn(*title);
    return title;
}
QLabel* timeLabel(const QString& text) { return overlayLabel(text, 11, QFont::Normal, Palette::muted); }
QLabel* noteLabel(const QString& text)
{
    QLabel* note = overlayLabel(text, 12, QFont::Normal, Palette::muted);
    fitToColumn(*note);
    return note;
}
QLabel* plannedLabel() { return overlayLabel(l10n(u"Planned · not recorded yet"), 11, QFont::Normal, Palette::muted); }
QLabel* durationLabel(std::int64_t minutes)
{
    return overlayLabel(TimelineLogic::durationLabel(minutes), 14, QFont::DemiBold);
}

// Isolating the references of `plain` changes none of its lines: it holds no character of a
// right-to-left script, no direction control and no control character that isolating leaves out
// (tabs and line breaks aside). The isolates then only add marks of no width and no break, and the
// plain text takes the quicker way of left-to-right text through the layout.
bool isolatingChangesNoLine(QStringView plain)
{
    for (const char32_t c : plain.toUcs4()) {
        if (unicode::isDroppedControl(c))
            return false;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool showsPlannedLine(const TimeBlock& block)
{
    return block.kind == BlockKind::calendar || block.kind == BlockKind::planned;
}

} // namespace

QWidget* reportEntryCard(const TimeBlock& block, bool includeNotes)
{
    auto* card = new RoundedPanel(Palette::input, Palette::line, 12);
    card->setObjectName(QStringLiteral("reportEntry-") + block.id.toString(QUuid::WithoutBraces).toUpper());
    // Its height follows its width (the texts wrap); a fixed policy would hold it at the height
    // its texts take on one long line's worth of room.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    row->setSpacing(cardSpacing);
    row->addWidget(new EntryBar(block.kind == BlockKind::calendar ? Palette::calendarBorder : Palette::kavelDeep));
    auto* column = new QVBoxLayout;
    column->setSpacing(lineSpacing);
    // Each reference isolated, as the cards of the timeline and the PDF draw it: a direction
    // control in a name ends with the name.
    QLabel* title = titleLabel(ReferenceCodec::drawnText(block.title));
    title->setObjectName(QStringLiteral("reportEntryTitle"));
    column->addWidget(title);
    column->addWidget(
        timeLabel(TimelineLogic::format(block.startMinute) + u'\u2013' + TimelineLogic::format(block.endMinute)));
    const QString note = ReferenceCodec::drawnText(block.note);
    if (includeNotes && !note.isEmpty()) {
        QLabel* noteText = noteLabel(note);
        noteText->setObjectName(QStringLiteral("reportEntryNote"));
        column->addWidget(noteText);
    }
    if (showsPlannedLine(block))
        column->addWidget(plannedLabel());
    row->addLayout(column, 1);
    row->addWidget(durationLabel(block.lengthMinutes()), 0, Qt::AlignTop);
    for (QLabel* label : card->findChildren<QLabel*>())
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return card;
}

QLabel* reportDayLabel(const QString& text)
{
    return overlayLabel(text, 12, QFont::DemiBold, Palette::muted);
}

ReportRowMeasure::ReportRowMeasure(QWidget& host)
    : m_day(reportDayLabel(QStringLiteral("0"))), m_title(titleLabel(QString())), m_time(timeLabel(QStringLiteral("0"))),
      m_note(noteLabel(QString())), m_planned(plannedLabel()), m_duration(durationLabel(0))
{
    // Hidden children take the host's fonts, as the rows do, and never show.
    for (QLabel* label : {m_day, m_title, m_time, m_note, m_planned, m_duration}) {
        label->setParent(&host);
        label->hide();
    }
}

void ReportRowMeasure::forget()
{
    m_dayHeight = m_timeHeight = m_plannedHeight = m_durationHeight = -1;
    m_heights.clear();
    m_durationWidths.clear();
    m_entries.clear();
}

int ReportRowMeasure::dayLabelHeight()
{
    if (m_dayHeight < 0)
        m_dayHeight = m_day->sizeHint().height();
    return m_dayHeight;
}

int ReportRowMeasure::durationWidth(std::int64_t minutes)
{
    const auto found = m_durationWidths.constFind(minutes);
    if (found != m_durationWidths.cend())
        return *found;
    m_duration->setText(TimelineLogic::durationLabel(minutes));
    const int width = m_duration->sizeHint().width();
    m_durationWidths.insert(minutes, width);
    return width;
}

int ReportRowMeasure::wrappedHeight(Text which, const QString& markup, int width)
{
    QHash<QString, int>& known = m_heights[{which, width}];
    const auto found = known.constFind(markup);
    if (found != known.cend())
        return *found;
    // The card draws each reference isolated; where that changes no line, the plain text measures
    // the same height sooner.
    QString text = ReferenceCodec::plainText(markup);
    if (!isolatingChangesNoLine(text))
        text = ReferenceCodec::drawnText(markup);
    int height = 0; // an empty note leaves no line
    if (which == Text::title || !text.isEmpty()) {
        QLabel* label = which == Text::title ? m_title : m_note;
        label->setText(text);
        height = label->heightForWidth(width);
    }
    known.insert(markup, height);
    return height;
}

int ReportRowMeasure::entryHeight(const TimeBlock& block, bool includeNotes, int width)
{
    const EntryKey key{block.title.constData(), block.note.constData(), block.lengthMinutes(), showsPlannedLine(block),
                       includeNotes, width};
    const auto found = m_entries.constFind(key);
    if (found != m_entries.cend())
        return found->height;
    const int height = measureEntry(block, includeNotes, width);
    m_entries.insert(key, KnownEntry{block.title, block.note, height});
    return height;
}

int ReportRowMeasure::measureEntry(const TimeBlock& block, bool includeNotes, int width)
{
    if (m_timeHeight < 0) {
        m_timeHeight = m_time->sizeHint().height();
        m_plannedHeight = m_planned->sizeHint().height();
        m_durationHeight = m_duration->sizeHint().height();
    }
    const int duration = durationWidth(block.lengthMinutes());
    const int column = std::max(1, width - 2 * cardInset - barWidth - 2 * cardSpacing - duration);
    int texts = wrappedHeight(Text::title, block.title, column) + lineSpacing + m_timeHeight;
    if (includeNotes) {
        const int note = wrappedHeight(Text::note, block.note, column);
        if (note > 0)
            texts += lineSpacing + note;
    }
    if (showsPlannedLine(block))
        texts += lineSpacing + m_plannedHeight;
    return 2 * cardInset + std::max(texts, m_durationHeight);
}

} // namespace kavel
