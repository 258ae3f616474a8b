#include "statistics/view/StatisticsBlocks.h"

#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStoreLogQueries.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {

class HelpCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::surface, StatisticsTheme::border, 1, 10);
    }
};

} // namespace

EmptyResultHelp emptyResultHelp(const StatisticsQuery& query, bool hasRecordedEntries)
{
    if (query.hasFilters())
        return EmptyResultHelp::filtered;
    return hasRecordedEntries ? EmptyResultHelp::emptyPeriod : EmptyResultHelp::noEntries;
}

QWidget* buildEmptyResultHelp(const BlockContext& context, QWidget* parent)
{
    struct Case {
        const char16_t* title;
        const char16_t* symbol;
        const char16_t* body;
        const char16_t* button;
        const char16_t* identifier;
    };
    const EmptyResultHelp which =
        emptyResultHelp(context.result.query, storeLogQueries(context.store).hasRecordedEntries());
    const Case shown = which == EmptyResultHelp::filtered
                           ? Case{u"No entries match these filters.", u"line.3.horizontal.decrease.circle",
                                  u"The selected filters are combined. Remove individual filters above or clear them "
                                  u"to see more entries.",
                                  u"Clear filters", u"statisticsEmptyClearFilters"}
                       : which == EmptyResultHelp::emptyPeriod
                           ? Case{u"No entries in this period.", u"chart.bar.xaxis",
                                  u"Try a different period or show all recorded dates.", u"Show all recorded dates",
                                  u"statisticsEmptyAllDates"}
                           : Case{u"Your statistics start with your first entry.", u"chart.bar.xaxis",
                                  u"Add an activity in Timeline. Its time and any #tags or @people will appear here.",
                                  u"Add an entry", u"statisticsEmptyAddEntry"};

    auto* card = new HelpCard(parent);
    card->setObjectName(QStringLiteral("statisticsEmptyHelp"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new SymbolView(QString::fromUtf16(shown.symbol), 15, Palette::ink, card));
    auto* title = new ToneLabel(l10n(shown.title), card);
    title->setObjectName(QStringLiteral("statisticsEmptyHelpTitle"));
    title->setTextFont(systemFont(14, QFont::DemiBold));
    title->setTone(Palette::ink);
    heading->addWidget(title);
    heading->addStretch(1);
    column->addLayout(heading);
    QLabel* body = wrappedTokenLabel(card, 12, QFont::Normal, Palette::muted, QStringLiteral("statisticsEmptyHelpBody"));
    body->setText(l10n(shown.body));
    column->addWidget(body);
    auto* button = new StatisticsButton(StatisticsButton::Look::prominent, l10n(shown.button), {}, card);
    button->setObjectName(QString::fromUtf16(shown.identifier));
    WorklogStore& store = context.store;
    QObject::connect(button, &QAbstractButton::clicked, card, [&store, which] {
        switch (which) {
        case EmptyResultHelp::filtered: StatisticsActions::clearFilters(store); break;
        case EmptyResultHelp::emptyPeriod: StatisticsActions::showAllDates(store); break;
        case EmptyResultHelp::noEntries: StatisticsActions::addEntry(store); break;
        }
    });
    column->addWidget(button, 0, Qt::AlignLeft);
    card->setAccessibleName(title->text());
    return card;
}

} // namespace kavel
