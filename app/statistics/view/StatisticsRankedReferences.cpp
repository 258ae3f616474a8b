#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavel {

namespace {

ToneLabel* text(const QString& value, const QFont& font, PaletteColor tone, QWidget* parent)
{
    ToneLabel* label = StatisticsMarks::label(value, font, tone, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A figure in its column: the column is as wide as its widest figure needs, never elided.
ToneLabel* trailing(const QString& value, const QFont& font, PaletteColor tone, int width, QWidget* parent)
{
    ToneLabel* label = text(value, font, tone, parent);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The widths of a card's two figure columns: its durations (with, for people, the header above
// them) and its entry counts.
struct FigureColumns {
    int duration;
    int entries;
};

QWidget* referenceRow(const BlockContext& context, const StatisticsReferenceTotal& total, std::int64_t maximum,
                      AppSection kind, const FigureColumns& columns, QWidget* parent)
{
    StatisticsScreen& view = context.view;
    WorklogStore& store = context.store;
    const WorklogReference reference = total.reference;
    const QString id = reference.id();
    const QString duration = TimelineLogic::durationLabel(total.minutes);
    auto* row = new StatisticsRowButton(parent);
    row->setObjectName(QStringLiteral("statisticsRanked-") + id);
    row->setAccessibleName(StatisticsMarks::displayText(reference) + u", " + duration);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (kind == AppSection::people) {
        line->setSpacing(7);
        line->addWidget(new StatisticsAvatar(reference.name, view.color(id), row));
        ToneLabel* name = text(StatisticsMarks::displayText(reference), systemFont(10), Palette::ink, row);
        name->setElides(true);
        line->addWidget(name, 1);
        line->addWidget(trailing(duration, systemFont(10), Palette::ink, columns.duration, row));
        line->addWidget(trailing(QString::number(total.entries), systemFont(10), Palette::muted, columns.entries, row));
    } else {
        line->setSpacing(9);
        row->setFixedHeight(20);
        auto* chipFrame = new QWidget(row);
        chipFrame->setFixedWidth(92);
        chipFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* chipLine = new QHBoxLayout(chipFrame);
        chipLine->setContentsMargins(0, 0, 0, 0);
        chipLine->addWidget(new StatisticsChip(reference, view.color(id), chipFrame));
        chipLine->addStretch(1);
        line->addWidget(chipFrame);
        auto* bar = new ReferenceBar(total.minutes, maximum, view.color(id), row);
        bar->setObjectName(QStringLiteral("statisticsRankedBar"));
        line->addWidget(bar, 1);
        line->addWidget(trailing(duration, systemFont(10), Palette::ink, columns.duration, row));
    }
    QObject::connect(row, &QAbstractButton::clicked, storeContext(store),
                     [&store, reference, kind] { StatisticsActions::selectReference(store, reference, kind); });
    return row;
}

} // namespace

QWidget* buildRankedReferences(const BlockContext& context, const QString& title,
                               const std::vector<StatisticsReferenceTotal>& values, AppSection kind, QWidget* parent)
{
    const bool people = kind == AppSection::people;
    auto* card = new StatisticsCard(title, people ? QString() : l10n(u"Linked time"), parent);
    card->setObjectName(people ? QStringLiteral("statisticsTopPeople") : QStringLiteral("statisticsTopTags"));
    auto* body = new QWidget(card);
    body->setFixedHeight(140);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QStringList durations;
    QStringList entries;
    for (const StatisticsReferenceTotal& total : values) {
        durations << TimelineLogic::durationLabel(total.minutes);
        entries << QString::number(total.entries);
    }
    FigureColumns columns{StatisticsMarks::figureColumnWidth(durations, systemFont(10), people ? 68 : 65),
                          StatisticsMarks::figureColumnWidth(entries, systemFont(10), 36)};
    if (people) {
        const QString linked = l10n(u"Linked time");
        const QString counted = l10n(u"Entries");
        columns.duration = StatisticsMarks::figureColumnWidth({linked}, systemFont(9), columns.duration);
        columns.entries = StatisticsMarks::figureColumnWidth({counted}, systemFont(9), columns.entries);
        auto* header = new QHBoxLayout;
        header->addWidget(text(l10n(u"Person"), systemFont(9), Palette::muted, body));
        header->addStretch(1);
        header->addWidget(trailing(linked, systemFont(9), Palette::muted, columns.duration, body));
        header->addWidget(trailing(counted, systemFont(9), Palette::muted, columns.entries, body));
        column->addLayout(header);
    }
    const std::int64_t maximum = values.empty() ? 0 : values.front().minutes;
    for (const StatisticsReferenceTotal& total : values)
        column->addWidget(referenceRow(context, total, maximum, kind, columns, body));
    if (values.empty()) {
        ToneLabel* empty = text(people ? l10n(u"Add @people to your entries.") : l10n(u"Add #tags to your entries."),
                                systemFont(10), Palette::muted, body);
        empty->setObjectName(QStringLiteral("statisticsRankedEmpty"));
        column->addWidget(empty);
    }
    ToneLabel* footnote = text(people ? l10n(u"Time in your entries mentioning each person.")
                                      : l10n(u"Tags may overlap; total work counts each minute once."),
                               systemFont(9), Palette::muted, body);
    footnote->setElides(true);
    column->addWidget(footnote);
    column->addStretch(1);
    card->content()->addWidget(body);
    return card;
}

} // namespace kavel
