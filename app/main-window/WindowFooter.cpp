/*
 * Lays out the footer row, keeps its figures current and fits them to the width at hand. Store
 * changes, the ticking `now` and language changes lead to refresh(), which sums the visible days,
 * sets the texts and ends in fitRow(). A finished entry's badge takes the storage text's place
 * through refreshBadge(). The shortcut panel follows the shared state: the help button and the
 * panel itself only set the flag there, and the change signal shows or hides the panel.
 */
#include "main-window/WindowFooter.h"

#include "ui/controls/PopoverFrame.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "main-window/ContentViewState.h"
#include "main-window/EntryCompletionBadge.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreUndo.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The status area's normal width in pixels; fitRow() widens it for a longer badge and narrows it
// when the row runs out of room.
constexpr int statusWidth = 160;

// Builds one line of the shortcut panel; the stretch between the two labels pushes the keys to the
// right edge, so they line up across rows.
QWidget* shortcutRow(const QString& title, const QString& keys, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new ToneLabel(title, row);
    layout->addWidget(name);
    layout->addStretch(1);
    auto* key = new ToneLabel(keys, row);
    QFont mono = systemFont(12);
    // The hint lets Qt pick a fixed-width substitute where no family has the name set below.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    key->setTextFont(mono);
    key->setTone(Palette::muted);
    layout->addWidget(key);
    return row;
}

} // namespace

WindowFooter::WindowFooter(WorklogStore& store, ContentViewState& state, DelayedCallScheduler scheduler,
                           std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state), m_scheduler(std::move(scheduler)),
      m_reduceMotion(std::move(reduceMotion))
{
    setObjectName(QStringLiteral("footer"));
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(20);
    const QFont font = systemFont(11, QFont::Medium);

    // A mark beside the figure, no control: assistive technology meets no button here.
    auto* check = new SymbolView(QStringLiteral("checkmark.circle"), 13, Palette::ink, this);
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* workedItem = new QHBoxLayout;
    workedItem->setSpacing(5);
    workedItem->addWidget(check);
    m_worked = new ToneLabel(QString(), this);
    m_worked->setObjectName(QStringLiteral("footerWorked"));
    workedItem->addWidget(m_worked);
    row->addLayout(workedItem);
    m_paused = new ToneLabel(QString(), this);
    m_paused->setObjectName(QStringLiteral("footerPaused"));
    row->addWidget(m_paused);
    m_missing = new ToneLabel(QString(), this);
    m_missing->setObjectName(QStringLiteral("footerMissing"));
    row->addWidget(m_missing);
    row->addStretch(1);
    m_parallel = new ToneLabel(QString(), this);
    m_parallel->setObjectName(QStringLiteral("footerParallel"));
    m_parallel->setTone(Palette::muted);
    row->addWidget(m_parallel);
    for (ToneLabel* label : {m_worked, m_paused, m_missing, m_parallel})
        label->setTextFont(font);

    m_status = new QWidget(this);
    m_status->setFixedWidth(statusWidth);
    auto* statusLayout = new QHBoxLayout(m_status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addStretch(1);
    m_storage = new ToneLabel(QString(), m_status);
    m_storage->setObjectName(QStringLiteral("footerStorage"));
    m_storage->setTextFont(font);
    m_storage->setTone(Palette::muted);
    // Eliding is what allows fitRow() to make the status area narrower than its text.
    m_storage->setElides(true);
    m_storage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusLayout->addWidget(m_storage);
    row->addWidget(m_status);

    m_help = new PlainButton(QString(), QStringLiteral("questionmark.circle"), this);
    m_help->setObjectName(QStringLiteral("keyboardHelp"));
    m_help->setTextFont(font);
    m_help->setForeground(Palette::muted);
    m_help->setSymbolSide(13);
    m_help->setPadding(QMargins(2, 4, 2, 4));
    // The click only flips the flag; showPanel() runs from the change signal, so closing by the
    // panel's own callback takes the same path.
    connect(m_help, &PlainButton::clicked, this,
            [this] { m_state.setShortcutsPresented(!m_state.shortcutsPresented()); });
    row->addWidget(m_help);

    // The badge comes first because refresh() measures it in fitRow(). Any other property changes
    // only the figures and texts.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::entryCompletion)
            refreshBadge();
        refresh();
    });
    // Totals are counted up to `now`, so they have to be summed again whenever it moves.
    connect(&m_state, &ContentViewState::nowChanged, this, &WindowFooter::refresh);
    connect(&m_state, &ContentViewState::shortcutsPresentedChanged, this,
            [this] { showPanel(m_state.shortcutsPresented()); });
    followLanguage(this, [this] {
        m_help->setAccessibleName(l10n(u"Kurzbefehle"));
        refresh();
        // The shortcut panel is built anew in the new language, in place when it shows.
        if (m_panel) {
            // Visibility has to be read before the delete, which also resets the QPointer to null;
            // showPanel(true) then finds no panel and builds one with the new texts.
            const bool shown = m_panel->isVisible();
            delete m_panel.data();
            if (shown)
                showPanel(true);
        }
    });
    // The observer reports later changes only, so a completion already in the store is picked up
    // here.
    refreshBadge();
}

WindowFooter::~WindowFooter()
{
    // Deleting the panel here ends it while the footer's members still exist; the QWidget base
    // deletes remaining children after they are gone. If the panel was never opened, this deletes
    // null and does nothing.
    delete m_panel.data();
}

TimeSummary WindowFooter::totals(const WorklogStore& store, Date now)
{
    TimeSummary sum;
    // Days are summed independently: 20 parallel minutes on one and 15 on the next give 35.
    for (Date date : storeNavigation(store).visibleTimelineDates()) {
        const TimeSummary day = storeDayQueries(store).summary(date, now);
        sum.worked += day.worked;
        sum.recorded += day.recorded;
        sum.planned += day.planned;
        sum.paused += day.paused;
        sum.parallel += day.parallel;
        sum.pauseConflict += day.pauseConflict;
        sum.missing += day.missing;
        sum.unreviewed += day.unreviewed;
    }
    return sum;
}

QString WindowFooter::storageText(const WorklogStore& store)
{
    // Demo mode is tested first, so its text wins even when a persistence error is also set.
    if (storeDemo(store).isDemoMode())
        return l10n(u"Demo · nicht gespeichert");
    if (storeBanners(store).persistenceErrorMessage())
        return l10n(u"Nur in dieser Sitzung");
    return l10n(u"Lokal auf diesem Mac");
}

void WindowFooter::refresh()
{
    const TimeSummary sum = totals(m_store, m_state.now());
    m_worked->setText(l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(sum.worked));
    m_paused->setText(l10n(u"Pause ") + TimelineLogic::durationLabel(sum.paused));
    m_missing->setText(l10n(u"Offen ") + TimelineLogic::durationLabel(sum.missing));
    m_parallel->setText(l10n(u"%@ Min. parallel", {QString::number(sum.parallel)}));
    // At zero the label is hidden, which also takes it out of the row's width before fitRow()
    // measures.
    m_parallel->setVisible(sum.parallel >= 1);
    m_storage->setText(storageText(m_store));
    fitRow();
}

void WindowFooter::fitRow()
{
    // Where the row is too narrow for every item at its full size (a narrow window, a long
    // language), the gaps close up first, then the help shows its symbol alone, then the storage
    // text gives up room and elides, or at last its place. The totals and the badge show whole.
    auto* row = static_cast<QHBoxLayout*>(layout());
    const int badge = m_badge ? m_badge->sizeHint().width() : 0;
    // A badge 190 wide makes the area 190; a narrower one, or none, leaves it at 160.
    const int status = std::max(statusWidth, badge);
    // Each pass starts again from the full layout. Without this reset the row would stay squeezed
    // after the window grows.
    row->setSpacing(20);
    m_help->setText(l10n(u"Kurzbefehle"));
    m_help->setToolTip(QString());
    m_status->setFixedWidth(status);
    // Returns by how many pixels the row's wanted width exceeds the footer's; zero or less means
    // it fits. The invalidate() drops the layout's cached hint, so every call measures the sizes
    // set just before it.
    const auto over = [&] {
        row->invalidate();
        return row->sizeHint().width() - width();
    };
    if (over() <= 0)
        return;
    row->setSpacing(12);
    if (over() <= 0)
        return;
    m_help->setText(QString());
    m_help->setToolTip(l10n(u"Kurzbefehle"));
    const int excess = over();
    if (excess <= 0)
        return;
    constexpr int leastStatus = 80;
    // With no badge and a width of 160, an excess of 50 leaves 110, and the row fits. An excess of
    // 120 would leave 40, so the minimum of 80 applies, the row is still too wide, and the area
    // then drops to 0. A badge of 130 holds the width at 130 in either case.
    m_status->setFixedWidth(std::max({badge, leastStatus, status - excess}));
    // A storage text cut to a few letters says nothing: it makes way for the totals, the badge stays.
    if (over() > 0 && !m_badge)
        m_status->setFixedWidth(0);
}

void WindowFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRow();
}

// Brings the badge in line with the store's completion: the same id keeps the existing badge, a
// different id replaces it, and no completion removes it.
void WindowFooter::refreshBadge()
{
    const std::optional<EntryCompletion>& completion = storeUndo(m_store).entryCompletion();
    if (m_badge && (!completion || m_badge->completion().id != completion->id)) {
        m_badge->hide();
        // The change may come from the badge's own dismiss callback, so the object is released
        // later, not while its code may still be running. Until then it still exists, hence the
        // hide() and the explicit clear(): with the pointer still set, the next step would not
        // create a successor.
        m_badge->deleteLater();
        m_badge.clear();
    }
    if (completion && !m_badge) {
        // The callback keeps its own copy of the id, as `completion` refers to a value in the
        // store that can change. Dismissing by id ties the call to the entry this badge was made
        // for.
        const QUuid id = completion->id;
        m_badge = new EntryCompletionBadge(
            *completion, [this, id] { storeUndo(m_store).dismissEntryCompletion(id); }, m_scheduler,
            m_reduceMotion && m_reduceMotion(), m_status);
        m_status->layout()->addWidget(m_badge);
        m_badge->show();
    }
    // The storage text keeps its place while the badge stands over it; a badge longer than the
    // place, as in some languages, widens it for as long as it shows.
    fitRow();
    m_storage->setTransparent(completion.has_value());
    // The hidden label leaves the status layout, so the badge has the fixed width to itself.
    m_storage->setVisible(!m_badge);
}

void WindowFooter::showPanel(bool shown)
{
    // Hiding keeps the panel, and the next opening reuses it.
    if (!shown) {
        if (m_panel)
            m_panel->hide();
        return;
    }
    if (!m_panel)
        m_panel = buildPanel();
    // The size must be settled before the move, which computes the position from it. The panel's
    // right edge meets the help button's, with a gap of 6 above: a button corner at (1000, 700)
    // and a panel of 340 by 250 give (660, 444).
    m_panel->adjustSize();
    const QPoint anchor = m_help->mapToGlobal(QPoint(m_help->width(), 0));
    m_panel->move(anchor.x() - m_panel->width(), anchor.y() - m_panel->height() - 6);
    m_panel->show();
}

QWidget* WindowFooter::buildPanel()
{
    // Closing goes through the state, so the flag that the help button toggles stays in step with
    // what is on screen.
    auto* panel = new PopoverFrame([this] { m_state.setShortcutsPresented(false); }, this);
    panel->setObjectName(QStringLiteral("shortcutPanel"));
    panel->setOpener(m_help);
    panel->setAccessibleName(l10n(u"Kurzbefehle"));
    // Child widgets don't paint their background by default; this makes the Window colour set
    // below show.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, Palette::panel.resolve(lookOf(*this)));
    colours.setColor(QPalette::WindowText, Palette::ink.resolve(lookOf(*this)));
    panel->setPalette(colours);
    panel->setFixedWidth(340);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* heading = new ToneLabel(l10n(u"Kurzbefehle"), panel);
    heading->setTextFont(systemFont(13, QFont::DemiBold));
    column->addWidget(heading);
    // Key texts are the same in every language.
    column->addWidget(shortcutRow(l10n(u"Neuer Eintrag"), QStringLiteral("Ctrl+N"), panel));
    column->addWidget(shortcutRow(l10n(u"Suchen"), QStringLiteral("Ctrl+F"), panel));
    column->addWidget(shortcutRow(l10n(u"Rückgängig"), QStringLiteral("Ctrl+Z"), panel));
    column->addWidget(shortcutRow(l10n(u"Wiederholen"), QStringLiteral("Shift+Ctrl+Z"), panel));
    column->addWidget(new Divider(panel));
    for (const QString& hint : {l10n(u"Doppelklick: Eintrag öffnen oder anlegen"), l10n(u"Kanten ziehen: Zeit ändern"),
                                l10n(u"Enter: Notizen öffnen · Strg+Enter: schließen")}) {
        auto* line = new ToneLabel(hint, panel);
        column->addWidget(line);
    }
    return panel;
}

void WindowFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppearanceLook look = lookOf(*this);
    p.fillRect(rect(), Palette::panel.resolve(look));
    // The one-pixel top line is drawn after the background, which would otherwise cover it.
    p.fillRect(QRect(0, 0, width(), 1), Palette::line.resolve(look));
}

} // namespace kavel
