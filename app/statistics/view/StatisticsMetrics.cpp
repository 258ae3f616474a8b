#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "foundation/l10n/PercentText.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/MetricCard.h"
#include "statistics/view/MetricRow.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTexts.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStoreStatistics.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace kavel {

namespace {

// A metric card that is a button as a whole, showing where it has the focus.
class CardButton final : public QAbstractButton {
public:
    CardButton(MetricCard* card, QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(card->figure().footnote);
        auto* fill = new QHBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        card->setParent(this);
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        fill->addWidget(card);
        setToolTip(card->toolTip());
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {}

    bool event(QEvent* event) override
    {
        const bool handled = QAbstractButton::event(event);
        // The ring goes over the card, which paints after its parent.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            findChild<MetricCard*>()->update();
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!clickOnReturn(*this, *event))
            QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

std::vector<MetricCard::Figure> metricFigures(const StatisticsResult& result, bool meetingTagsChosen)
{
    const auto duration = [](std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); };
    std::vector<std::int64_t> trend;
    trend.reserve(result.days.size());
    for (const StatisticsDay& day : result.days)
        trend.push_back(day.minutes);
    std::vector<MetricCard::Figure> figures;
    figures.push_back({title(result.query.mode), duration(result.minutes), StatisticsTexts::change(result),
                       QStringLiteral("clock"), QStringLiteral("statisticsWorked"), std::move(trend), std::nullopt});
    figures.push_back({l10n(u"Daily average"), duration(result.average()),
                       l10nCount(u"Per active day · %@ days", result.activeDays), QStringLiteral("sun.max"),
                       QStringLiteral("statisticsAverage"), {}, std::nullopt});
    if (meetingTagsChosen)
        figures.push_back({l10n(u"Meeting time"), duration(result.meetingMinutes), l10n(u"From your chosen tags"),
                           QStringLiteral("person.2"), QStringLiteral("statisticsMeetings"), {}, std::nullopt});
    else
        figures.push_back({l10n(u"Meeting time"), QStringLiteral("\u2014"), l10n(u"Choose meeting tags"),
                           QStringLiteral("person.2"), QStringLiteral("statisticsMeetings"), {}, std::nullopt});
    figures.push_back({l10n(u"Active projects"), QString::number(result.projects.size()), l10n(u"With linked time"),
                       QStringLiteral("folder"), QStringLiteral("statisticsProjects"), {}, std::nullopt});
    const bool expected = result.expectedMinutes != 0;
    const double share = expected ? double(result.coveredMinutes) / double(result.expectedMinutes) : 0;
    figures.push_back({l10n(u"Recording coverage"),
                       expected ? percentText(double(std::lround(share * 100)), 0, AppLocalization::shared().language())
                                : QStringLiteral("\u2014"),
                       l10n(u"Whole period · ") +
                           duration(std::max<std::int64_t>(result.expectedMinutes - result.coveredMinutes, 0)) +
                           l10n(u" open"),
                       QStringLiteral("checkmark.circle"), QStringLiteral("statisticsCoverage"), {},
                       expected ? std::optional<double>(share) : std::nullopt});
    return figures;
}

QWidget* buildMetrics(const BlockContext& context, QWidget* parent)
{
    auto* row = new MetricRow(parent);
    row->setObjectName(QStringLiteral("statisticsMetrics"));
    const bool meetingTagsChosen = !storeStatistics(context.store).statisticsConfiguration().meetingTagIDs.empty();
    for (MetricCard::Figure& figure : metricFigures(context.result, meetingTagsChosen)) {
        const bool asksForTags = !meetingTagsChosen && figure.id == QStringLiteral("statisticsMeetings");
        auto* card = new MetricCard(std::move(figure), row);
        if (!asksForTags) {
            row->addCell(card, *card);
            continue;
        }
        auto* button = new CardButton(card, row);
        button->setObjectName(QStringLiteral("statisticsChooseMeetingTags"));
        StatisticsScreen& view = context.view;
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [&view] { view.presentTagSetup(StatisticsTagSetup::meetings); });
        row->addCell(button, *card);
    }
    return row;
}

} // namespace kavel
