#include "capture/gaps/GapsPanelView.h"

#include "capture/gaps/EmptyDayGuidanceView.h"
#include "capture/gaps/OpenSlotCard.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(11, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::muted.resolve(*parent));
    label->setPalette(palette);
    return label;
}

QLabel* mutedText(const QString& text, QWidget* parent)
{
    QLabel* label = caption(text, parent);
    label->setFont(systemFont(11));
    label->setWordWrap(true);
    return label;
}

} // namespace

GapsPanelView::GapsPanelView(WorklogStore& store, Date now, QWidget* parent)
    : QWidget(parent), m_store(store), m_now(now)
{
    setObjectName(QStringLiteral("gapsPanel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(46);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 36, 0);
    headerRow->setSpacing(6);
    m_caption = caption(l10n(u"NOCH OFFEN"), header);
    m_badge = new QLabel(header);
    m_badge->setObjectName(QStringLiteral("gapsBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(20);
    m_badge->setFixedHeight(20);
    m_badge->setFont(systemFont(11, QFont::DemiBold));
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 0 5px; }")
                               .arg(Palette::kavel.resolve(*this).name(), Palette::current.resolve(*this).name()));
    headerRow->addWidget(m_caption);
    headerRow->addWidget(m_badge);
    headerRow->addStretch();
    m_layout->addWidget(header);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("gapsToggleButton"));
    m_toggle->setFlat(true);
    m_toggle->setFixedSize(26, 26);
    connect(m_toggle, &QPushButton::clicked, this, [this] { m_store.toggleGapsPanel(); });

    connect(&m_store, &WorklogStore::changed, this, [this](WorklogStore::Property p) {
        using P = WorklogStore::Property;
        switch (p) {
        case P::days:
        case P::selectedDate:
        case P::gapsCollapsed:
        case P::workSchedules:
        case P::dayWorkOverrides:
        case P::workingWeekdays:
        case P::coreStartMinute:
        case P::coreEndMinute:
        case P::persistenceErrorMessage:
        case P::calendar:
            rebuild();
            break;
        default:
            break;
        }
    });
    rebuild();
}

void GapsPanelView::setNow(Date now)
{
    m_now = now;
    rebuild();
}

void GapsPanelView::rebuild()
{
    const bool collapsed = m_store.gapsCollapsed();
    setFixedWidth(collapsed ? collapsedWidth : expandedWidth);
    m_caption->setVisible(!collapsed);
    m_badge->setVisible(!collapsed);
    m_toggle->setText(collapsed ? QStringLiteral("\u2039") : QStringLiteral("\u203a"));
    m_toggle->setToolTip(collapsed ? l10n(u"Offene Zeiten einblenden") : l10n(u"Offene Zeiten ausblenden"));
    m_toggle->move(width() - 6 - m_toggle->width(), 10);
    m_toggle->raise();

    // The old list may hold the card whose click led here: it goes once its event is over.
    if (m_scroll) {
        m_scroll->hide();
        m_scroll->setParent(nullptr);
        m_scroll->deleteLater();
    }
    const std::vector<OpenSlot> slots = m_store.openSlots(m_store.selectedDate(), m_now);
    m_badge->setText(QString::number(slots.size()));
    if (collapsed)
        return;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("gapsList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(makeList());
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    m_layout->addWidget(m_scroll, 1);
}

QWidget* GapsPanelView::makeList()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    std::vector<OpenSlot> missing;
    std::vector<OpenSlot> review;
    for (const OpenSlot& slot : m_store.openSlots(m_store.selectedDate(), m_now))
        (slot.kind.isMissing() ? missing : review).push_back(slot);
    WorklogStore* store = &m_store;
    const auto addCards = [&](const std::vector<OpenSlot>& slots) {
        for (const OpenSlot& slot : slots) {
            auto* card = new OpenSlotCard(slot, list);
            connect(card, &QAbstractButton::clicked, list, [store, slot] { store->createFromSlot(slot); });
            column->addWidget(card);
        }
    };
    if (!missing.empty()) {
        column->addWidget(caption(l10n(u"T\u00e4tigkeiten erg\u00e4nzen"), list));
        addCards(missing);
    }
    if (!review.empty()) {
        column->addSpacing(12);
        column->addWidget(caption(l10n(u"Kalender pr\u00fcfen"), list));
        addCards(review);
    }
    if (missing.empty() && review.empty()) {
        column->addWidget(new EmptyDayGuidanceView(m_store, m_now, list));
    } else {
        auto* bulk = new KavelButton(l10n(u"Schnell ausf\u00fcllen"), true, list);
        bulk->setObjectName(QStringLiteral("bulkEntryButton"));
        bulk->setToolTip(l10n(u"Alle offenen Zeiten und Kalendertermine gemeinsam bearbeiten"));
        bulk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const Date now = m_now;
        connect(bulk, &QPushButton::clicked, list, [store, now] { store->openBulkEntry(now); });
        column->addWidget(bulk);
    }

    column->addSpacing(12);
    column->addWidget(caption(l10n(u"Dein Arbeitsrahmen"), list));
    const std::optional<WorkWindow> window = m_store.workWindow(m_store.selectedDate());
    auto* hours = new QLabel(window ? TimelineLogic::format(window->startMinute) + u'\u2013' +
                                          TimelineLogic::format(window->endMinute)
                                    : l10n(u"Arbeitsfrei"),
                             list);
    hours->setObjectName(QStringLiteral("gapsWorkWindow"));
    column->addWidget(hours);
    column->addWidget(mutedText(l10n(u"Zeiten au\u00dferhalb bleiben m\u00f6glich."), list));

    const TimeSummary summary = m_store.summary(m_store.selectedDate(), m_now);
    QLabel* totals = mutedText(l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(summary.worked) +
                                   QStringLiteral(" \u00b7 ") + l10n(u"Noch offen") + u' ' +
                                   TimelineLogic::durationLabel(summary.missing),
                               list);
    totals->setObjectName(QStringLiteral("gapsTotals"));
    column->addWidget(totals);
    column->addStretch();
    return list;
}

void GapsPanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
    p.fillRect(QRect(0, 0, 1, height()), Palette::line.resolve(*this));
}

} // namespace kavel
