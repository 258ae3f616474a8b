/*
 * Builds the input side of the entry window, keeps it in step with the session, the controller and
 * the dictation, and opens the popovers that hang off it. The build methods create the widgets
 * once, mostly with empty texts; the refresh methods then derive every visibility, enabled state
 * and status text anew from the current state. User actions change the session or the window's own
 * fields rather than the other widgets. The day and the input text are the shared state:
 * canGenerate(), the context count and the unresolved-reference button are all computed from them.
 * The dictation is optional, so code that uses it checks the pointer first.
 */
#include "ai/entry-view/AIEntryView.h"

#include "ai/engine/LocalAIController.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry-view/AIReferenceResolver.h"
#include "ai/entry/AIEntryDictationFollower.h"
#include "ai/entry/EntryDictation.h"
#include "ai/model/AIUnresolvedReference.h"
#include "ai/views/AIPromptEditor.h"
#include "domain/features/WorklogReport.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "ui/controls/ButtonText.h"
#include "ui/controls/DateFields.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/PopoverFrame.h"
#include "ui/controls/Spinner.h"
#include "ui/palette/Palette.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

using Phase = EntryDictation::Phase;

// Describes the input editor: its text binding, source and options. buildInputPane() makes the
// view from it, and refreshInput() calls it again to update the same view, so a setting changed
// here reaches both. `session` and `typing` are held by reference in the closures and have to
// outlive the view; both are passed as members of the window.
ReferenceEditor inputEditor(AIEntrySession& session, WorklogStore& store, int revision, bool& typing,
                            std::function<void(const WorklogReference&)> open)
{
    ReferenceEditor editor;
    editor.text = {[&session] { return session.input(); }, [&session, &typing](const QString& text) {
                       // Writing the input refreshes the window, which replaces this very setter:
                       // nothing of it may be used after the write.
                       bool& flag = typing;
                       // The captures belong to the lambda object, which setInput() can cause to
                       // be destroyed while it is still running. These two locals are references
                       // on the stack to the window's own members, so `flag = false` after the
                       // write still reaches the right bool.
                       AIEntrySession& target = session;
                       flag = true;
                       target.setInput(text);
                       flag = false;
                   }};
    editor.source = storeReferenceSource(store);
    // The search of the main window would open behind the sheet: the entries show here instead.
    editor.source.open = std::move(open);
    editor.placeholder = l10n(u"Zum Beispiel: Von acht bis zum Teamcheck an #Website gearbeitet. Nach dem Teamcheck "
                              u"bis zwölf Support mit @Mira erledigt.");
    editor.fontSize = 15;
    editor.autofocus = true;
    // Tab moves on to the window's controls instead of typing a tab into the text.
    editor.tabMovesFocus = true;
    // The name comes from the follower's constant, so editor and follower use the same string for
    // this field.
    editor.identifier = AIEntryDictationFollower::inputIdentifier;
    editor.externalRevision = revision;
    return editor;
}

} // namespace

// Lays out the pane from top to bottom and returns it as a child of the window. Labels start with
// an empty QString where translated() supplies the text, which also covers a later change of
// language. Texts that depend on state, such as the context count, are left for refreshInput().
QWidget* AIEntryView::buildInputPane()
{
    m_inputPane = new QWidget(this);
    auto* column = new QVBoxLayout(m_inputPane);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* dayRow = new QHBoxLayout;
    auto* heading = entryTextLabel(QString(), entryHeadlineFont(), m_inputPane);
    heading->setWordWrap(false);
    translated([heading] { heading->setText(l10n(u"Deine Eingabe")); });
    dayRow->addWidget(heading);
    dayRow->addStretch(1);
    m_date = new DateField(m_inputPane);
    m_date->setObjectName(QStringLiteral("aiInputDate"));
    translated([this] { m_date->setAccessibleName(l10n(u"Tag ohne ausdrückliche Datumsangabe")); });
    m_date->setCalendarPopup(true);
    // The field gives a plain QDate, which is turned into the start of that day in the store's
    // calendar before it is compared or kept. The comparison also ends the loop with
    // refreshInput(), which writes the day back into the field: picking 5 May sets m_inputDate and
    // refreshes, and a further signal for 5 May returns here.
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate day) {
        const Date start = m_store.calendar().startOfDay(day);
        if (start == m_inputDate)
            return;
        m_inputDate = start;
        refresh();
    });
    // A day typed that the field does not take holds the generation back until it is mended.
    connect(m_date, &DateField::outlinedChanged, this, &AIEntryView::refresh);
    dayRow->addWidget(m_date);
    column->addLayout(dayRow);

    QLabel* hint = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, m_inputPane);
    translated([hint] {
        hint->setText(l10n(u"Sprich oder schreibe, was du gemacht hast. Die KI macht daraus einen oder mehrere "
                           u"prüfbare Einträge."));
    });
    column->addWidget(hint);

    auto* paper = new EntryCard(10, Palette::paper, m_inputPane);
    auto* paperLayout = new QVBoxLayout(paper);
    paperLayout->setContentsMargins(12, 12, 12, 12);
    // m_input is still null at this point. The lambda captures the window and reads the member
    // when a reference is opened, so the finished editor becomes the anchor.
    const auto openEntries = [this](const WorklogReference& r) { openReferenceEntries(r, m_input); };
    m_input = inputEditor(m_session, m_store, m_inputRevision, m_typingInput, openEntries).makeView(paper);
    m_input->setMinimumHeight(110);
    // A screen reader names the input by the heading above it.
    heading->setBuddy(m_input);
    paperLayout->addWidget(m_input);
    // The stretch factor gives the spare height of the pane to the text; the rows above and below
    // keep their own height.
    column->addWidget(paper, 1);

    // Without a dictation none of these widgets exist and their members stay null, which is why
    // refreshDictation() also tests m_dictationRow.
    if (m_dictation)
        buildDictationRows(column, m_inputPane);

    auto* templateRow = new QHBoxLayout;
    m_promptButton = new PlainButton(QString(), QString(), m_inputPane);
    translated([this] { m_promptButton->setText(l10n(u"Vorlage und Prompt")); });
    m_promptButton->setObjectName(QStringLiteral("aiInputPromptOptions"));
    m_promptButton->setTextFont(entryCaptionFont());
    m_promptButton->setForeground(Palette::muted);
    m_promptButton->setPadding(plainButtonRingRoom);
    connect(m_promptButton, &QAbstractButton::clicked, this, &AIEntryView::openPromptPopover);
    templateRow->addWidget(m_promptButton);
    m_contextButton = new PlainButton(QString(), QString(), m_inputPane);
    m_contextButton->setObjectName(QStringLiteral("aiInputContext"));
    m_contextButton->setTextFont(entryCaptionFont());
    m_contextButton->setForeground(Palette::muted);
    m_contextButton->setPadding(plainButtonRingRoom);
    connect(m_contextButton, &QAbstractButton::clicked, this, &AIEntryView::openContextPopover);
    templateRow->addWidget(m_contextButton);
    templateRow->addStretch(1);
    column->addLayout(templateRow);

    m_unresolved = new QPushButton(m_inputPane);
    m_unresolved->setObjectName(QStringLiteral("aiInputUnresolvedReference"));
    m_unresolved->setFont(entryCaptionFont());
    // Qt makes push buttons inside a QDialog auto-default, so Return could press one of them. This
    // is switched off here and on the generate, cancel and dictation buttons.
    m_unresolved->setAutoDefault(false);
    connect(m_unresolved, &QPushButton::clicked, this, &AIEntryView::openResolverPopover);
    column->addWidget(m_unresolved, 0, Qt::AlignLeft);

    auto* generateRow = new QHBoxLayout;
    m_generate = new KavelButton(QString(), true, m_inputPane);
    translated([this] { m_generate->setText(l10n(u"Buchungen vorschlagen")); });
    m_generate->setObjectName(QStringLiteral("aiEntryGenerate"));
    m_generate->setAutoDefault(false);
    connect(m_generate, &QAbstractButton::clicked, this, &AIEntryView::startGeneration);
    generateRow->addWidget(m_generate);
    m_generating = spinner(m_inputPane, QSize(40, 8));
    generateRow->addWidget(m_generating);
    m_cancel = new QPushButton(m_inputPane);
    translated([this] { m_cancel->setText(l10n(u"Abbrechen")); });
    m_cancel->setObjectName(QStringLiteral("aiEntryCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_session.cancel(); });
    generateRow->addWidget(m_cancel);
    generateRow->addStretch(1);
    column->addLayout(generateRow);
    m_notReady = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, m_inputPane);
    m_notReady->setObjectName(QStringLiteral("aiEntryNotReady"));
    column->addWidget(m_notReady);
    return m_inputPane;
}

// Adds the dictation controls below the text. The caller has already checked m_dictation, which is
// used here without a test. The picker may be missing: m_microphone then stays null, and
// refreshDictation() skips it.
void AIEntryView::buildDictationRows(QVBoxLayout* column, QWidget* pane)
{
    m_microphone = m_dictation->makeMicrophonePicker(QStringLiteral("aiInputMicrophone"), pane);
    if (m_microphone)
        column->addWidget(m_microphone);

    m_dictationRow = new QWidget(pane);
    auto* row = new QHBoxLayout(m_dictationRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_dictate = new KavelButton(QString(), false, m_dictationRow);
    m_dictate->setObjectName(QStringLiteral("aiInputDictate"));
    m_dictate->setAutoDefault(false);
    connect(m_dictate, &QAbstractButton::clicked, this, &AIEntryView::toggleInputDictation);
    row->addWidget(m_dictate);
    m_level = new QProgressBar(m_dictationRow);
    m_level->setRange(0, 100);
    m_level->setTextVisible(false);
    m_level->setFixedSize(65, 8);
    row->addWidget(m_level);
    m_seconds = entryTextLabel(QString(), entryMonospacedFont(), m_dictationRow);
    row->addWidget(m_seconds);
    m_dictationSpinner = spinner(m_dictationRow, QSize(40, 8));
    row->addWidget(m_dictationSpinner);
    m_speechStatus = entryTextLabel(QString(), entryCaptionFont(), m_dictationRow);
    m_speechStatus->setObjectName(QStringLiteral("aiInputSpeechStatus"));
    m_speechStatus->setWordWrap(false);
    row->addWidget(m_speechStatus);
    row->addStretch(1);
    m_speechCancel = new QPushButton(m_dictationRow);
    translated([this] { m_speechCancel->setText(l10n(u"Abbrechen")); });
    m_speechCancel->setObjectName(QStringLiteral("aiInputSpeechCancel"));
    m_speechCancel->setAutoDefault(false);
    // m_dictation is a QPointer that turns null when its object is deleted, so the handlers test
    // it at the click instead of relying on the check made while building.
    connect(m_speechCancel, &QPushButton::clicked, this, [this] {
        if (m_dictation)
            m_dictation->cancel();
    });
    row->addWidget(m_speechCancel);
    column->addWidget(m_dictationRow);

    // This empty container holds the place of the recovery card in the column. refreshDictation()
    // deletes and creates the card as errors come and go, and through the slot it appears between
    // the dictation row and the source line each time.
    auto* recovery = new QWidget(pane);
    m_recoverySlot = new QVBoxLayout(recovery);
    m_recoverySlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(recovery);

    m_speechSource = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, pane);
    m_speechSource->setObjectName(QStringLiteral("aiInputSpeechSource"));
    column->addWidget(m_speechSource);

    m_copyTranscript = new QPushButton(pane);
    translated([this] { m_copyTranscript->setText(l10n(u"Transkript kopieren")); });
    m_copyTranscript->setObjectName(QStringLiteral("aiInputCopyTranscript"));
    m_copyTranscript->setFont(entryCaptionFont());
    m_copyTranscript->setAutoDefault(false);
    connect(m_copyTranscript, &QPushButton::clicked, this, [this] {
        // The recovered text is optional and can be gone between the last refresh and the click,
        // so it is tested again before it is dereferenced.
        if (!m_dictation || !m_dictation->recoveredText())
            return;
        if (m_services.copyText)
            m_services.copyText(*m_dictation->recoveredText());
        else
            QGuiApplication::clipboard()->setText(*m_dictation->recoveredText());
    });
    column->addWidget(m_copyTranscript, 0, Qt::AlignLeft);
}

// Computed from the store's blocks on each call and not cached, so the number on the context
// button and the list in its popover come from the same source.
std::vector<AIEntryTimeAnchor> AIEntryView::dayAnchors() const
{
    return AIEntryTimeAnchor::make(storeDayQueries(m_store).blocks(m_inputDate), m_store.dateID(m_inputDate));
}

// All conditions must hold at once: the controller ready and idle, no run in the session, no
// dictation in progress, a text that is not blank, no token left to assign, and a day the field
// accepts. It reads m_date, so the input pane has to be built before the first call.
bool AIEntryView::canGenerate() const
{
    const bool dictationIdle = !m_dictation || m_dictation->phase() == Phase::idle;
    return m_controller.ready() && !m_controller.busy() && !m_session.busy() && dictationIdle &&
           !unicode::isBlank(m_session.input()) && AIUnresolvedReference::find(m_session.input(), known()).empty() &&
           !m_date->outlined();
}

QDate AIEntryView::latestInputDay() const
{
    // What was done is told for days up to a year ahead; a later year is a slip of the keys
    // ("3104" typed into the year for the 31 April), never a day to send. A day the window was
    // opened on stays choosable.
    const Calendar& calendar = m_store.calendar();
    // With today at 10 March 2025 and the same input day the limit is 10 March 2026; with an input
    // day of 1 June 2027 it is that day. From 29 February 2028, addYears(1) gives 28 February
    // 2029. The result is never earlier than m_inputDate, which refreshInput() relies on.
    // m_services.now has to hold a function here, since it is called without a test.
    return std::max(calendar.localDate(m_services.now()).addYears(1), calendar.localDate(m_inputDate));
}

void AIEntryView::startGeneration()
{
    // Tested again at the start, so a call made while the button's state is out of date does
    // nothing.
    if (!canGenerate())
        return;
    if (!m_session.proposals().empty()) {
        // The flag is set for the question that mayClose() puts and goes back to its former value
        // on every way out of this block, including the early return when the user declines.
        const QScopedValueRollback keepsInput(m_discardKeepsInput, true);
        if (!m_session.mayClose())
            return;
        // The user agreed to let them go: a run that fails or is cancelled brings none back.
        m_session.setProposals({});
    }
    // Both the current instant and the chosen day are passed: the day may lie before or after
    // today. By now the old proposals are cleared, or there were none.
    m_session.generate(m_store, m_prompt, m_services.now(), m_inputDate, m_controller);
}

// Shared by the dictate button and the retry action of the recovery card. Without a follower it
// does nothing.
void AIEntryView::toggleInputDictation()
{
    if (m_follower)
        m_follower->toggle();
}

// Brings the whole pane, apart from the dictation rows, in line with the current state. It may run
// at any moment after the build, even in the middle of a keystroke, because writing the input
// leads back here.
void AIEntryView::refreshInput()
{
    const bool dictating = m_dictation && m_dictation->isDictating();
    // The limit comes before the day is shown, because a QDateEdit keeps its date within its range
    // and a later day would be cut to the old maximum. As the new limit is at least m_inputDate,
    // setting it does not push out the current day.
    if (const QDate latest = latestInputDay(); m_date->maximumDate() != latest)
        m_date->setMaximumDate(latest);
    showDateInField(*m_date, m_store.calendar().localDate(m_inputDate));
    m_date->setEnabled(!m_session.busy() && !dictating);
    const auto openEntries = [this](const WorklogReference& r) { openReferenceEntries(r, m_input); };
    // This gives the view new closures, also while the old text setter is still inside setInput().
    // The locals in inputEditor() exist for that case.
    inputEditor(m_session, m_store, m_inputRevision, m_typingInput, openEntries).updateView(*m_input);
    m_contextButton->setText(l10n(u"Tageskontext") + QStringLiteral(" (") + QString::number(dayAnchors().size()) +
                             u')');

    // Searched once and used for the button, the popover and the hint, so the three agree within
    // one refresh. The button names just the first token; with two open, assigning the first
    // brings up the second at the next refresh.
    const std::vector<AIUnresolvedReference> unresolved = AIUnresolvedReference::find(m_session.input(), known());
    m_unresolved->setVisible(!unresolved.empty());
    if (!unresolved.empty()) {
        m_unresolved->setText(l10n(u"Verweis zuordnen:") + u' ' + buttonText(unresolved.front().literal));
        QPalette palette = m_unresolved->palette();
        palette.setColor(QPalette::ButtonText, Palette::danger.resolve(*this));
        m_unresolved->setPalette(palette);
    }
    if (m_resolver) {
        // m_openPopover may be a different popover from the resolver's. Comparing it with the
        // resolver's window makes sure that only the frame holding the resolver is closed or
        // resized.
        m_resolver->refresh();
        // The popover belongs to the button: with the last token assigned both go.
        if (PopoverFrame* frame = m_openPopover; frame && m_resolver->window() == frame) {
            if (unresolved.empty())
                frame->close();
            else
                fitResolverPopover(*frame);
        }
    }

    m_generate->setEnabled(canGenerate());
    // A day the field does not take or a token still to assign holds the button back: the
    // button and the line under the input say so.
    const QString waits = m_date->outlined()
        ? l10n(u"Buchungen vorschlagen wartet auf einen gültigen Tag, höchstens ein Jahr voraus.")
        : unresolved.empty()
        ? QString()
        : l10n(u"Buchungen vorschlagen wartet auf „%@“.",
               {l10n(u"Verweis zuordnen:") + u' ' + unresolved.front().literal});
    m_generate->setToolTip(waits);
    // A controller that is not ready takes precedence in the visible line, while the tooltip keeps
    // the text about the day or the token. Blank input and a running job add no text of their own,
    // so the button can be greyed with the line hidden.
    const QString hint = m_controller.ready() ? waits : m_controller.availabilityHint();
    m_notReady->setVisible(!hint.isEmpty());
    m_notReady->setText(hint);
    m_generating->setVisible(m_session.busy());
    // Cancel goes away with the run it ends: the keyboard goes back to the input, where the next
    // run begins, instead of on to the footer.
    if (!m_session.busy() && m_cancel->hasFocus())
        m_input->setFocus(Qt::OtherFocusReason);
    // Hidden only after the focus check above: Qt moves the focus on by itself as soon as a
    // focused widget is hidden.
    m_cancel->setVisible(m_session.busy());
}

void AIEntryView::refreshDictation()
{
    if (!m_dictation || !m_dictationRow)
        return;
    const Phase phase = m_dictation->phase();
    const bool dictating = m_dictation->isDictating();
    if (m_microphone) {
        m_microphone->setVisible(m_dictation->enabled());
        // Locked while a recording or a request runs, and free again however either ended: the
        // window follows both, where the picker alone heard only the dictation.
        m_microphone->setEnabled(phase == Phase::idle && !m_session.busy());
    }
    const bool running = m_dictation->activeTarget().has_value();
    m_dictate->setText(running ? l10n(u"Aufnahme beenden") : l10n(u"Diktieren"));
    m_dictate->setToolTip(m_dictation->focusedShortcutText());
    // While idle the button starts a dictation, and while recording it ends one. During
    // transcribing and cancelling it is locked even though isDictating() may still be true, since
    // there is no recording left to end.
    m_dictate->setEnabled(!m_session.busy() && !m_controller.busy() && (phase == Phase::idle || dictating) &&
                          phase != Phase::transcribing && phase != Phase::cancelling);
    const bool recording = phase == Phase::recording;
    // Level and seconds show while recording, the spinner in the other phases of a dictation, so
    // the two never appear together.
    m_level->setVisible(dictating && recording);
    // The level is scaled to the bar's range of 0 to 100: 0.5 becomes 50. QProgressBar ignores a
    // value outside its range and keeps the last one.
    m_level->setValue(int(m_dictation->inputLevel() * 100));
    m_seconds->setVisible(dictating && recording);
    // The placeholder is filled after the lookup, because the text with "%lld" in it is the key.
    // The cast keeps whole seconds: 12.9 would show as 12.
    m_seconds->setText(l10n(u"%lld s").replace(QStringLiteral("%lld"),
                                                QString::number(qint64(m_dictation->elapsed()))));
    m_dictationSpinner->setVisible(dictating && !recording);
    m_speechStatus->setVisible(dictating);
    m_speechStatus->setText(m_dictation->phaseLabel());
    m_speechCancel->setVisible(dictating);
    m_speechCancel->setEnabled(phase != Phase::cancelling);

    // An error that arose in the model test is treated as no error here, so it raises no card in
    // this window.
    const std::optional<QString> error = m_dictation->errorInModelTest() ? std::nullopt : m_dictation->error();
    // The card is rebuilt only when something changed, so it survives the many refreshes in
    // between. The message alone is not enough: an error with an empty text and no error at all
    // both compare as an empty string, and the second half tells them apart. If makeRecoveryCard()
    // returns null, the mismatch remains and the next refresh tries again.
    if (error.value_or(QString()) != m_recoveryMessage || (error.has_value() != (m_recoveryCard != nullptr))) {
        delete m_recoveryCard;
        m_recoveryCard = nullptr;
        m_recoveryMessage = error.value_or(QString());
        if (error) {
            m_recoveryCard = m_dictation->makeRecoveryCard(
                *error, [this] { toggleInputDictation(); }, [this] { openSpeechSettings(); },
                m_recoverySlot->parentWidget());
            if (m_recoveryCard) {
                m_recoveryCard->setObjectName(QStringLiteral("aiInputSpeechError"));
                m_recoverySlot->addWidget(m_recoveryCard);
            }
        }
    }
    m_speechSource->setVisible(recording);
    m_speechSource->setText(l10n(u"Aufnahmequelle: %@", {m_dictation->recordingSource()}));
    m_copyTranscript->setVisible(m_dictation->recoveredText().has_value());
}

// The editor works on m_template and m_prompt through getter and setter pairs. The choice
// therefore lives in the window and outlasts the popover, and startGeneration() finds the latest
// prompt in m_prompt.
void AIEntryView::openPromptPopover()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AIPromptEditor(m_store, {AIPromptTemplate::Kind::entries},
                                         {[this] { return m_template; }, [this](const QString& id) { m_template = id; }},
                                         {[this] { return m_prompt; }, [this](const QString& p) { m_prompt = p; }},
                                         content));
    column->addStretch(1);
    popover(QStringLiteral("aiPromptPopover"), content, QSize(540, 380), m_promptButton);
}

void AIEntryView::openContextPopover()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(entryTextLabel(l10n(u"Tageskontext und Zeitgrenzen"), entryHeadlineFont(), content));
    // Read once on opening: the rows show the day as it was at that moment and are not filled
    // again while the popover is open.
    const std::vector<AIEntryTimeAnchor> anchors = dayAnchors();
    if (anchors.empty())
        column->addWidget(entryTextLabel(l10n(u"Für diesen Tag sind noch keine Zeitgrenzen vorhanden. Nenne die "
                                              u"Uhrzeiten im Text."),
                                         entryCaptionFont(), content));
    for (const AIEntryTimeAnchor& anchor : anchors) {
        auto* row = new QHBoxLayout;
        QLabel* times = entryTextLabel(anchor.start + QStringLiteral(" – ") + anchor.end, entryMonospacedFont(), content);
        times->setWordWrap(false);
        row->addWidget(times);
        row->addWidget(entryTextLabel(anchor.title, entryCaptionFont(), content), 1);
        column->addLayout(row);
    }
    column->addStretch(1);
    popover(QStringLiteral("aiContextPopover"), content, QSize(460, 320), m_contextButton);
}

// Lists up to eight entries that name the reference, or a line saying there are none. References
// are compared as parsed values rather than by searching the text.
void AIEntryView::openReferenceEntries(const WorklogReference& reference, QWidget* anchor)
{
    constexpr std::size_t shown = 8;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(4);
    QLabel* title = entryTextLabel(toText(reference.kind) + reference.name, entryHeadlineFont(), content);
    title->setObjectName(QStringLiteral("aiReferenceEntriesTitle"));
    column->addWidget(title);
    // The newest entries first, each day in block order, as the search lists them.
    std::size_t found = 0;
    const WorklogDays& days = m_store.days();
    // Walks the days from the back of the container and stops as soon as eight are found. If the
    // newest day has five matches and the one before it four, the list takes five and then three.
    for (auto day = days.rbegin(); day != days.rend() && found < shown; ++day) {
        for (const TimeBlock& block : day->second) {
            // Title and note are parsed as one text, so an entry naming the reference in both is
            // listed once. The space keeps the last word of the title from running into the first
            // of the note.
            const std::vector<WorklogReference> named = ReferenceCodec::references(QString(block.title + u' ' + block.note));
            if (std::find(named.begin(), named.end(), reference) == named.end())
                continue;
            const QString id = QStringLiteral("aiReferenceEntry-") + block.id.toString(QUuid::WithoutBraces).toUpper();
            column->addSpacing(found == 0 ? 6 : 4);
            QLabel* what = entryTextLabel(ReferenceCodec::plainText(block.title), entryCaptionFont(), content);
            what->setObjectName(id + QStringLiteral("-title"));
            column->addWidget(what);
            QLabel* when = entryToneLabel(WorklogSearchResult{day->first, block}.dateLabel(m_store.calendar()) +
                                              QStringLiteral(" · ") + TimelineLogic::format(block.startMinute) +
                                              u'\u2013' + TimelineLogic::format(block.endMinute),
                                          entryCaptionFont(), Palette::muted, content);
            when->setObjectName(id + QStringLiteral("-when"));
            column->addWidget(when);
            // This leaves only the loop over the blocks; the condition of the outer loop then ends
            // the walk over the days.
            if (++found == shown)
                break;
        }
    }
    if (found == 0) {
        QLabel* none = entryToneLabel(l10n(u"Keine Einträge."), entryCaptionFont(), Palette::muted, content);
        none->setObjectName(QStringLiteral("aiReferenceEntriesNone"));
        column->addWidget(none);
    }
    column->addStretch(1);
    // As tall as the entries it lists, up to its size; more of them scroll.
    PopoverFrame* frame = popover(QStringLiteral("aiReferenceEntriesPopover"), content, QSize(420, 320), anchor);
    fitPopover(*frame, *column, anchor, 320);
}

void AIEntryView::openResolverPopover()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    m_resolver = new AIReferenceResolver({[this] { return m_session.input(); },
                                          [this](const QString& text) {
                                              // The resolver writes straight to the session
                                              // without setting m_typingInput, so this change does
                                              // not pass for typing in the editor. The refresh
                                              // that follows a change of input then updates or
                                              // closes this popover.
                                              m_session.setInput(text);
                                          }},
                                         [this] { return known(); }, content);
    column->addWidget(m_resolver);
    column->addStretch(1);
    fitResolverPopover(*popover(QStringLiteral("aiResolverPopover"), content, QSize(500, 220), m_unresolved));
}

// Needs a live m_resolver that is a direct child of the content widget, since the column to
// measure is reached through its parent. QWIDGETSIZE_MAX means that no limit of its own applies.
void AIEntryView::fitResolverPopover(PopoverFrame& frame)
{
    // As tall as what the resolver shows for its token, which changes with every assignment.
    fitPopover(frame, *m_resolver->parentWidget()->layout(), m_unresolved, QWIDGETSIZE_MAX);
}

void AIEntryView::fitPopover(PopoverFrame& frame, const QLayout& column, QWidget* anchor, int maximumHeight)
{
    // The content is measured at the width inside the frame, because wrapped labels grow taller as
    // they get narrower. With a width of 420 and a border of 1 the inner width is 418; a column of
    // 250 then gives a height of 252, and one of 400 is held at a maximum of 320.
    const int inner = frame.width() - 2 * frame.frameWidth();
    const int content = column.hasHeightForWidth() ? column.totalHeightForWidth(inner) : column.totalSizeHint().height();
    const int height = std::min(content + 2 * frame.frameWidth(), maximumHeight);
    // An unchanged height ends here, so refreshes do not place the popover again for nothing.
    if (frame.height() == height)
        return;
    frame.resize(frame.width(), height);
    // Shown again because its position depends on its height: a popover that sits above its anchor
    // has to move when it grows or shrinks.
    showPopover(&frame, anchor);
}

// Reached from the recovery card, which a later refresh may delete, so the popover is anchored to
// the input pane instead. makeSettings() may return null, and then the content stays empty.
void AIEntryView::openSpeechSettings()
{
    if (!m_dictation)
        return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    if (QWidget* settings = m_dictation->makeSettings(content))
        column->addWidget(settings);
    popover(QStringLiteral("aiSpeechSettingsPopover"), content, QSize(570, 450), m_inputPane);
}

} // namespace kavel
