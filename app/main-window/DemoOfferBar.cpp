/*
 * Stacks two strips in one widget, the month paging of a demo and the offer to open one, and shows
 * at most one of them. Both are built once, in the constructor; after that refresh() only shows or
 * hides them and updates the period text, deriving everything from the store and the onboarding
 * state. Clicks call the store's demo interface and leave the strips alone, so a change becomes
 * visible only through the next refresh().
 */
#include "main-window/DemoOfferBar.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowDates.h"
#include "onboarding/model/OnboardingState.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

DemoOfferBar::DemoOfferBar(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both strips must exist before the first refresh(), which uses m_navigation, m_period and
    // m_offer without testing them for null.
    m_navigation = buildDemoNavigation();
    m_offer = buildStartupOffer();
    column->addWidget(m_navigation);
    column->addWidget(m_offer);
    // Every property leads to a refresh, without a filter, because the result depends on several
    // parts of the store.
    observeStore(m_store, this, [this](WorklogStoreProperty) { refresh(); });
    // The introduction can be absent, so it is tested first. Its signal matters because a shown
    // onboarding suppresses the offer: closing it can bring the offer up.
    if (storeIntroduction(m_store).introduction())
        connect(storeIntroduction(m_store).introduction().get(), &OnboardingState::isPresentedChanged, this,
                &DemoOfferBar::refresh);
    refresh();
}

QWidget* DemoOfferBar::buildDemoNavigation()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("demoNavigation"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = new ToneLabel(QString(), bar);
    followLanguage(title, [title] { title->setText(l10n(u"English demo data · not saved")); });
    title->setTextFont(systemFont(11, QFont::DemiBold));
    lines->addWidget(title);
    // Kept as a member because its text comes from the store: refresh() sets it, unlike the title,
    // which gets its text from the language callback.
    m_period = new ToneLabel(QString(), bar);
    m_period->setObjectName(QStringLiteral("demoPeriodLabel"));
    m_period->setTextFont(systemFont(10));
    m_period->setTone(Palette::muted);
    lines->addWidget(m_period);
    row->addLayout(lines);
    row->addStretch(1);
    // `months` is handed to selectDemoMonth() as it stands: -1 for "Vormonat", 0 for "Dieser
    // Monat", 1 for "Folgemonat". The titles stay keys here and are translated in the callback
    // below, so each run of it looks up the text again.
    const struct {
        const char16_t* title;
        const char* id;
        int months;
    } buttons[] = {{l10nKey(u"Vormonat"), "demoPreviousMonth", -1},
                   {l10nKey(u"Dieser Monat"), "demoCurrentMonth", 0},
                   {l10nKey(u"Folgemonat"), "demoNextMonth", 1}};
    for (const auto& b : buttons) {
        auto* button = new KavelButton(QString(), false, bar);
        // The title pointer is captured by value because `b` refers to a local array that is gone
        // when the callback runs later; the string literal it points to lives on. `months` is
        // copied below for the same reason.
        followLanguage(button, [button, title = b.title] { button->setText(l10n(title)); });
        button->setObjectName(QString::fromLatin1(b.id));
        const int months = b.months;
        connect(button, &KavelButton::clicked, this, [this, months] { storeDemo(m_store).selectDemoMonth(months); });
        row->addWidget(button);
    }
    return bar;
}

QWidget* DemoOfferBar::buildStartupOffer()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("startupDemoOffer"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(12);
    auto* title = new ToneLabel(QString(), bar);
    followLanguage(title, [title] { title->setText(l10n(u"In Ruhe ausprobieren?")); });
    title->setTextFont(systemFont(12, QFont::Medium));
    row->addWidget(title);
    auto* detail = new ToneLabel(QString(), bar);
    followLanguage(detail, [detail] { detail->setText(l10n(u"Drei Monate englische Beispieldaten, getrennt von deiner Arbeit.")); });
    detail->setTextFont(systemFont(11));
    detail->setTone(Palette::muted);
    detail->setElides(true);
    // The only item with a stretch factor: it takes the spare width and elides when there is too
    // little, which leaves the buttons their room.
    row->addWidget(detail, 1);
    auto* open = new KavelButton(QString(), false, bar);
    followLanguage(open, [open] { open->setText(l10n(u"Demo-Daten öffnen")); });
    open->setObjectName(QStringLiteral("startupDemoButton"));
    // The strip does not hide itself after a click, here or on dismiss; it goes when refresh()
    // finds a demo period or canOfferStartupDemo() no longer holds.
    connect(open, &KavelButton::clicked, this, [this] { storeDemo(m_store).openGeneratedDemo(); });
    row->addWidget(open);
    PlainButton* dismiss = noticeCloseButton(bar);
    dismiss->setObjectName(QStringLiteral("startupDemoDismiss"));
    followLanguage(dismiss, [dismiss] {
        dismiss->setToolTip(l10n(u"Ohne Demo weiterarbeiten"));
        dismiss->setAccessibleName(l10n(u"Ohne Demo weiterarbeiten"));
    });
    connect(dismiss, &PlainButton::clicked, this, [this] { storeDemo(m_store).dismissStartupDemoOffer(); });
    row->addWidget(dismiss);
    return bar;
}

// A demo period decides first: with one present, `offer` is false whatever the other two
// conditions say, so the strips never show together. Without one, the offer also needs the store's
// consent and no presented onboarding.
void DemoOfferBar::refresh()
{
    const bool demo = storeDemo(m_store).demoPeriod().has_value();
    const bool onboarding =
        storeIntroduction(m_store).introduction() && storeIntroduction(m_store).introduction()->isPresented();
    const bool offer = !demo && storeDemo(m_store).canOfferStartupDemo() && !onboarding;
    m_navigation->setVisible(demo);
    // The period text is asked for only while the store has a period.
    if (demo)
        m_period->setText(WindowDates::demoPeriod(m_store));
    m_offer->setVisible(offer);
    // With neither strip to show, the whole bar hides, so its background is not left behind as an
    // empty band.
    setVisible(demo || offer);
}

void DemoOfferBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::logged.resolve(lookOf(*this), 0.45));
}

} // namespace kavel
