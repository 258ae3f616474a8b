#include "ai/entry-view/AIEntryView.h"

#include "ai/engine/LocalAIController.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry-view/AISheetWatch.h"
#include "ai/entry-view/AIRequestDisclosure.h"
#include "ai/entry/AIEntryDictationFollower.h"
#include "ai/entry/EntryDictation.h"
#include "ai/model/AIUnresolvedReference.h"
#include "ai/views/AIModelView.h"
#include "ai/views/AIProcessingNotice.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSelection.h"
#include "ui/controls/DateFields.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/PopoverFrame.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace kavel {

AIEntryView::AIEntryView(WorklogStore& store, LocalAIController& controller, EntryDictation* dictation,
                         Services services, QWidget* parent)
    : QWidget(parent), m_store(store), m_controller(controller), m_dictation(dictation),
      m_services(std::move(services)), m_index(store.days())
{
    setObjectName(QStringLiteral("aiEntryView"));
    setMinimumSize(900, 590);
    if (!m_services.now)
        m_services.now = [] { return Date::fromDateTime(QDateTime::currentDateTime()); };
    m_inputDate = m_services.now();
    m_session.setDiscardQuestion([this] { return askDiscard(); });
    if (m_dictation) {
        m_follower = std::make_unique<AIEntryDictationFollower>(
            *m_dictation, m_session,
            AIEntryDictationFollower::Hooks{
                [this] { return m_controller.ready() && !m_controller.busy(); },
                [this] { return AIUnresolvedReference::find(m_session.input(), known()).empty(); },
                [this] { m_session.generate(m_store, m_prompt, m_services.now(), m_inputDate, m_controller); }});
        connect(m_dictation, &EntryDictation::changed, this, &AIEntryView::refresh);
    }
    build();

    connect(&m_session, &AIEntrySession::changed, this, &AIEntryView::sessionChanged);
    connect(&m_controller, &LocalAIController::changed, this, &AIEntryView::refresh);
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::days)
            storeDaysChanged();
        else if (property == WorklogStoreProperty::statisticsConfiguration)
            refresh();
    });
    m_sheetWatch = new AISheetWatch(*this, {.shown = [this] { return m_shown; },
                                            .close = [this] { closeGuard(); },
                                            .hidden = [this] { disappear(); },
                                            .abandon = [this] { abandonRunningGeneration(); }});
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AIEntryView::retranslate);
    refresh();
}

AIEntryView::Factory AIEntryView::factory(LocalAIController& controller, std::function<Date()> now, EntryDictation* dictation)
{
    QPointer<LocalAIController> ai = &controller;
    QPointer<EntryDictation> speech = dictation;
    return [ai, now = std::move(now), speech](WorklogStore& store, QWidget* parent) -> QWidget* {
        if (!ai)
            return nullptr;
        Services services;
        services.now = now;
        return new AIEntryView(store, *ai, speech.data(), services, parent);
    };
}

AIEntryView::~AIEntryView()
{
    // The watch calls into this window: it goes first.
    delete m_sheetWatch;
    disappear();
}

void AIEntryView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Divider(this));
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    // The panes share the width in halves whatever their contents would ask for.
    QWidget* input = buildInputPane();
    input->setSizePolicy(QSizePolicy::Ignored, input->sizePolicy().verticalPolicy());
    panes->addWidget(input, 1);
    // The hairline between the panes, standing upright.
    auto* between = new Divider(this);
    between->setFixedWidth(1);
    between->setMinimumHeight(0);
    between->setMaximumHeight(QWIDGETSIZE_MAX);
    between->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    panes->addWidget(between);
    QWidget* review = buildReviewPane();
    review->setSizePolicy(QSizePolicy::Ignored, review->sizePolicy().verticalPolicy());
    panes->addWidget(review, 1);
    column->addLayout(panes, 1);
    column->addWidget(new Divider(this));
    column->addWidget(buildFooter());
}

QWidget* AIEntryView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);
    auto* title = new PlainButton(QString(), QStringLiteral("sparkles"), header);
    translated([this, title] {
        title->setText(l10n(u"KI-Eingabe"));
        // The sheet the window stands in is called as the window is, on screen and to a reader.
        if (window() != this)
            window()->setWindowTitle(title->text());
    });
    title->setObjectName(QStringLiteral("aiEntryTitle"));
    title->setTextFont(systemFont(20, QFont::Bold));
    title->setFocusPolicy(Qt::NoFocus);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title);
    m_provider = new PlainButton(QString(), QString(), header);
    m_provider->setObjectName(QStringLiteral("aiInputProviderDetails"));
    m_provider->setTextFont(entryCaptionFont());
    m_provider->setForeground(Palette::muted);
    m_provider->setPadding(plainButtonRingRoom);
    connect(m_provider, &QAbstractButton::clicked, this, &AIEntryView::openProviderPopover);
    row->addWidget(m_provider);
    row->addStretch(1);
    m_close = new KavelButton(QString(), false, header);
    translated([this] { m_close->setText(l10n(u"Schließen")); });
    m_close->setObjectName(QStringLiteral("aiEntryClose"));
    m_close->setAutoDefault(false);
    // The question that closing may ask runs a loop of its own: asked on the next turn, so that a
    // press through the accessibility interface is answered first (a reader would otherwise wait
    // for that answer while the question stands, and its presses there would go unanswered).
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(this, [this] { closeGuard(); }, Qt::QueuedConnection);
    });
    row->addWidget(m_close);
    return header;
}

QWidget* AIEntryView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(14);
    m_requestsButton = new PlainButton(QString(), QString(), footer);
    translated([this] { m_requestsButton->setText(l10n(u"Verwendete Prompts und Quellen")); });
    m_requestsButton->setObjectName(QStringLiteral("aiInputRequestDetails"));
    m_requestsButton->setTextFont(entryCaptionFont());
    m_requestsButton->setForeground(Palette::muted);
    m_requestsButton->setPadding(plainButtonRingRoom);
    connect(m_requestsButton, &QAbstractButton::clicked, this, &AIEntryView::openRequestsPopover);
    row->addWidget(m_requestsButton);
    row->addStretch(1);
    QLabel* hint = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, footer);
    hint->setWordWrap(false);
    translated([hint] { hint->setText(l10n(u"Erst Übernehmen speichert Einträge.")); });
    row->addWidget(hint);
    m_apply = new KavelButton(QString(), true, footer);
    translated([this] { m_apply->setText(l10n(u"Ausgewählte Buchungen übernehmen")); });
    m_apply->setObjectName(QStringLiteral("aiEntriesApply"));
    m_apply->setAutoDefault(false);
    connect(m_apply, &QAbstractButton::clicked, this, &AIEntryView::apply);
    row->addWidget(m_apply);
    return footer;
}

void AIEntryView::translated(std::function<void()> apply)
{
    apply();
    m_texts.push_back(std::move(apply));
}

void AIEntryView::retranslate()
{
    for (const std::function<void()>& apply : m_texts)
        apply();
    // The card is made afresh in the new language; what it shows lives in the session.
    delete m_card;
    m_card = nullptr;
    m_cardID.reset();
    refresh();
}

void AIEntryView::refresh()
{
    if (!m_provider)
        return;
    m_provider->setText(m_controller.providerLabel());
    refreshProviderPopover();
    refreshInput();
    refreshDictation();
    refreshReview();
    m_apply->setEnabled(canApply());
}

void AIEntryView::sessionChanged(AIEntrySession::Property property)
{
    // A text that did not come from the editor (the resolver, a cleared input) replaces what
    // it shows even while it has the focus.
    if (property == AIEntrySession::Property::input && !m_typingInput)
        ++m_inputRevision;
    if (property == AIEntrySession::Property::proposals) {
        std::vector<QUuid> ids;
        for (const AIEntryProposal& p : m_session.proposals())
            ids.push_back(p.id);
        if (ids != m_proposalIDs) {
            m_proposalIDs = std::move(ids);
            m_proposalIndex = 0;
        }
    }
    if (property == AIEntrySession::Property::requests && m_disclosure)
        m_disclosure->setRequests(m_session.requests());
    refresh();
}

void AIEntryView::storeDaysChanged()
{
    // The known references change only with the log: kept here, not recomputed per keystroke.
    m_index = ReferenceIndex(m_store.days());
    refresh();
}

// --- lifecycle

void AIEntryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown)
        appear();
}

void AIEntryView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void AIEntryView::appear()
{
    m_shown = true;
    m_inputDate = storeSelection(m_store).selectedDate();
    storeAIPrompts(m_store).registerAIChangesGuard(this, [this] { return m_session.mayClose(); });
    for (const AIPromptTemplate& t : storeAIPrompts(m_store).availableAIPrompts()) {
        if (t.id == m_template) {
            m_prompt = t.prompt;
            break;
        }
    }
    m_sheetWatch->watchSheet();
    refresh();
}

void AIEntryView::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_session.cancel();
    storeAIPrompts(m_store).unregisterAIChangesGuard(this);
}

bool AIEntryView::closeGuard()
{
    if (!m_session.mayClose())
        return false;
    disappear();
    if (auto* sheet = qobject_cast<QDialog*>(window()); sheet && window() != this)
        sheet->accept();
    Q_EMIT dismissed();
    return true;
}

bool AIEntryView::askDiscard()
{
    const QString informative =
        m_discardKeepsInput
            ? l10n(u"Noch nicht übernommene Vorschläge werden durch neue ersetzt. Dein Eingabetext bleibt erhalten.")
            : l10n(u"Noch nicht übernommene Vorschläge und dein Eingabetext werden verworfen.");
    if (m_services.askDiscard)
        return m_services.askDiscard(informative);
    // The alert is the window's own: it does not count as leaving the window. Its frame is titled
    // with the window's short name, which fits where the question would be cut off; the question
    // stands whole in the alert.
    QMessageBox box(QMessageBox::Warning, l10n(u"KI-Eingabe"), l10n(u"Buchungsvorschläge verwerfen?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("aiEntryDiscardAlert"));
    box.setInformativeText(informative);
    QPushButton* back = box.addButton(l10n(u"Zurück"), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(l10n(u"Verwerfen"), QMessageBox::DestructiveRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == discard;
}

void AIEntryView::abandonRunningGeneration()
{
    if (m_session.busy())
        m_session.cancel();
}

void AIEntryView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

void AIEntryView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Colours set from a token while refreshing are picked again for the new look.
        m_lookRefresh.paletteChanged();
        update();
    }
}

// --- popovers

PopoverFrame* AIEntryView::popover(const QString& name, QWidget* content, QSize size, QWidget* anchor)
{
    if (m_openPopover)
        m_openPopover->close();
    auto* frame = new PopoverFrame({}, this);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(frame);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A vertical scroll view: the content takes the popover's width and wraps in it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    column->addWidget(scroll);
    frame->resize(size);
    m_openPopover = frame;
    showPopover(frame, anchor);
    return frame;
}

void AIEntryView::showPopover(PopoverFrame* frame, QWidget* anchor)
{
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect anchorBounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    frame->setGeometry(popoverPlacement(anchorBounds, frame->size(), screen ? screen->availableGeometry() : QRect()));
    frame->show();
}

QRect AIEntryView::popoverPlacement(QRect anchor, QSize size, QRect screen)
{
    if (screen.isEmpty())
        return {anchor.bottomLeft() + QPoint(0, 5), size};
    // Below the anchor where it fits, else above it, else as low as the screen lets it be; never
    // wider or taller than the screen, and moved in from its sides.
    constexpr int gap = 4;
    constexpr int margin = 8;
    size = size.boundedTo(screen.size() - QSize(2 * margin, 2 * margin));
    int y = anchor.bottom() + 1 + gap;
    if (y + size.height() > screen.bottom() + 1 - margin) {
        const int above = anchor.top() - gap - size.height();
        y = above >= screen.top() + margin ? above : screen.bottom() + 1 - margin - size.height();
    }
    const int x = std::clamp(anchor.left(), screen.left() + margin, screen.right() + 1 - margin - size.width());
    return {QPoint(x, y), size};
}

void AIEntryView::openProviderPopover()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(new AIProcessingNotice(m_controller, content));
    column->addStretch(1);
    m_providerModel.clear();
    m_providerPopover = popover(QStringLiteral("aiProviderPopover"), content, QSize(440, 130), m_provider);
    refreshProviderPopover();
}

void AIEntryView::refreshProviderPopover()
{
    if (!m_providerPopover)
        return;
    // While the engine is not ready the model settings stand below the notice, so that a provider
    // can be chosen and prepared right here; once it is ready only the notice is left.
    const bool ready = m_controller.ready();
    auto* scroll = m_providerPopover->findChild<QScrollArea*>();
    // The model settings need more than the popover's width: they may scroll sideways.
    scroll->setHorizontalScrollBarPolicy(ready ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!ready && !m_providerModel) {
        auto* column = static_cast<QVBoxLayout*>(scroll->widget()->layout());
        m_providerModel = new AIModelView(m_controller, scroll->widget());
        column->insertWidget(1, m_providerModel);
    } else if (ready && m_providerModel) {
        // Later: the change may come from inside the model view's own key check.
        m_providerModel->hide();
        m_providerModel->deleteLater();
        m_providerModel.clear();
    }
    if (m_providerPopover->size() != QSize(440, ready ? 130 : 440)) {
        m_providerPopover->resize(440, ready ? 130 : 440);
        showPopover(m_providerPopover, m_provider);
    }
}

void AIEntryView::openRequestsPopover()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(new AIProcessingNotice(m_controller, content));
    m_disclosure = new AIRequestDisclosure(content);
    m_disclosure->setRequests(m_session.requests());
    column->addWidget(m_disclosure);
    column->addStretch(1);
    popover(QStringLiteral("aiRequestsPopover"), content, QSize(650, 440), m_requestsButton);
}

} // namespace kavel
