/*
 * Draws the card that explains a failed dictation and offers ways out of it. The constructor
 * creates every control once, without text, and refresh() then sets the wording and decides what
 * shows from the engine's recovery reason, its phase, whether the model is ready and which
 * microphones there are. Changes in the engine, the microphone list, the selection or the language
 * all lead back to refresh(). Choosing another microphone goes through selectAndRetry(), which
 * stores the choice and then calls the host's retry function.
 */
#include "dictation/DictationRecoveryView.h"

#include "dictation/DictationAlerts.h"
#include "dictation/DictationLink.h"
#include "dictation/engine/LocalDictation.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavel {

namespace {

constexpr double caption = 11;

// The reasons for which another input or the sound settings may help; they bring up the switch
// menu, the sound link and the built-in suggestion. A missing permission is not among them, as it
// has a link of its own.
bool aboutTheMicrophone(DictationRecoveryReason reason)
{
    return reason == DictationRecoveryReason::unavailable || reason == DictationRecoveryReason::recording
           || reason == DictationRecoveryReason::noAudio || reason == DictationRecoveryReason::noSpeech;
}

} // namespace

DictationRecoveryView::DictationRecoveryView(LocalDictation& speech, MicrophoneInputs& inputs, const QString& message,
                                             std::function<void()> retry, std::function<void()> configure, QWidget* parent)
    : QWidget(parent)
    , m_speech(speech)
    , m_inputs(inputs)
    , m_message(message)
    , m_soundProgram(DictationAlerts::soundSettingsProgram())
    , m_retry(std::move(retry))
    , m_configure(std::move(configure))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(8);
    m_messageLabel = wrappedTokenLabel(this, caption, QFont::Normal, Palette::danger, QStringLiteral("dictationRecoveryMessage"));
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hint = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted, QStringLiteral("dictationRecoveryHint"));
    stack->addWidget(m_messageLabel);
    stack->addWidget(m_hint);

    // The buttons share one container, so refresh() can disable the whole row with a single call
    // while the engine is busy.
    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The desktop asks nobody for the microphone; what comes closest is the sound server's
    // settings, where a muted or missing input shows.
    m_permission = dictationLink(m_actions, QStringLiteral("dictationRecoveryPermission"));
    connect(m_permission, &QPushButton::clicked, this, &DictationRecoveryView::openSoundSettings);
    m_model = new KavelButton(QString(), false, m_actions);
    m_model->setObjectName(QStringLiteral("dictationRecoveryModel"));
    // A host that passed `configure` handles the model itself; otherwise the click starts the
    // download directly.
    connect(m_model, &QPushButton::clicked, this, [this] {
        if (m_configure)
            m_configure();
        else
            m_speech.download();
    });
    m_retryButton = new KavelButton(QString(), false, m_actions);
    m_retryButton->setObjectName(QStringLiteral("dictationRecoveryRetry"));
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a host without a retry function is checked for
        // here.
        if (m_retry)
            m_retry();
    });
    m_switch = new QToolButton(m_actions);
    m_switch->setObjectName(QStringLiteral("dictationRecoverySwitch"));
    m_switch->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button is also made the menu's parent. The entries
    // come from refresh().
    m_switch->setMenu(new QMenu(m_switch));
    m_sound = dictationLink(m_actions, QStringLiteral("dictationRecoverySound"));
    connect(m_sound, &QPushButton::clicked, this, &DictationRecoveryView::openSoundSettings);
    for (QWidget* control : std::initializer_list<QWidget*>{m_permission, m_model, m_retryButton, m_switch, m_sound})
        row->addWidget(control);
    row->addStretch(1);
    stack->addWidget(m_actions);

    m_builtIn = new KavelButton(QString(), false, this);
    m_builtIn->setObjectName(QStringLiteral("dictationRecoveryBuiltIn"));
    // Asks for the alternatives again on the click, because the list may have changed since the
    // button was labelled. Only the first one counts, by the same test that makes the button
    // visible in refresh().
    connect(m_builtIn, &QPushButton::clicked, this, [this] {
        const std::vector<MicrophoneSource> alternatives = m_inputs.alternatives();
        if (!alternatives.empty() && alternatives.front().isBuiltIn)
            selectAndRetry(alternatives.front());
    });
    stack->addWidget(m_builtIn, 0, Qt::AlignLeft);

    connect(&m_speech, &LocalDictation::changed, this, &DictationRecoveryView::refresh);
    connect(&m_inputs, &MicrophoneInputs::inventoryChanged, this, &DictationRecoveryView::refresh);
    connect(&m_inputs, &MicrophoneInputs::selectedUIDChanged, this, &DictationRecoveryView::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &DictationRecoveryView::refresh);
    // The controls have no text and no settled visibility until this first call.
    refresh();
}

void DictationRecoveryView::selectAndRetry(const MicrophoneSource& source)
{
    // The suggestion button lies outside the row that refresh() disables, so the phase has to be
    // checked here as well.
    if (m_speech.phase() != LocalDictation::Phase::idle)
        return;
    // What the list holds now decides, not what it held when the menu opened.
    const std::vector<MicrophoneSource> sources = m_inputs.inventory().sources;
    const bool present = std::any_of(sources.begin(), sources.end(), [&](const MicrophoneSource& s) { return s.id == source.id; });
    m_inputs.refresh();
    if (!present)
        return;
    // Stored before the retry, so that a recording started by it already finds the new choice.
    m_inputs.setSelectedUID(source.id);
    if (m_retry)
        m_retry();
}

// The constructor has already run refresh() once, so the flag needs another pass to take the
// download button away.
void DictationRecoveryView::leaveDownloadToHost()
{
    m_hostDownloads = true;
    refresh();
}

void DictationRecoveryView::openSoundSettings()
{
    if (!m_soundProgram.isEmpty())
        QProcess::startDetached(m_soundProgram, {});
}

// Rereads the microphones whenever the card is shown; a changed list comes back through
// inventoryChanged.
void DictationRecoveryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_inputs.refresh();
}

void DictationRecoveryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(card, Palette::input.resolve(*this));
}

// Sets every text and visibility anew from the present state, so it can run any number of times
// and in any order of signals.
void DictationRecoveryView::refresh()
{
    const std::optional<DictationRecoveryReason> known = m_speech.recoveryReason();
    // An unknown reason is treated as a processing failure for the hint and the buttons. `known`
    // stays apart for the retry test below, where no reason differs from changedField and so
    // leaves retrying possible.
    const DictationRecoveryReason reason = known.value_or(DictationRecoveryReason::processing);
    const bool ready = m_speech.modelReady();
    m_messageLabel->setText(m_message);
    // The advice to check the downloaded model fits only a model that is there.
    m_hint->setText(reason == DictationRecoveryReason::model && !ready
                        ? l10n(u"Das ausgewählte Sprachmodell ist noch nicht heruntergeladen.")
                        : hint(reason));
    // An empty hint is hidden, so that it leaves no gap between message and buttons.
    m_hint->setVisible(!m_hint->text().isEmpty());
    m_actions->setEnabled(m_speech.phase() == LocalDictation::Phase::idle);

    m_permission->setText(l10n(u"Mikrofonfreigabe öffnen"));
    m_permission->setVisible(reason == DictationRecoveryReason::permission && !m_soundProgram.isEmpty());
    m_model->setText(m_configure ? l10n(u"Sprachmodell prüfen") : l10n(u"Ausgewähltes Modell laden"));
    // For a model failure, a host with `configure` gets the button even when the model is ready.
    // Without it, the button needs a model that is not ready and a host that has not taken over
    // the download.
    m_model->setVisible(reason == DictationRecoveryReason::model && (m_configure || (!ready && !m_hostDownloads)));
    m_retryButton->setText(l10n(u"Erneut versuchen"));
    // Trying again needs a ready model, and is not offered after the field has changed.
    m_retryButton->setVisible(ready && known != DictationRecoveryReason::changedField);

    const bool microphone = aboutTheMicrophone(reason);
    const std::vector<MicrophoneSource> alternatives = m_inputs.alternatives();
    m_switch->setText(l10n(u"Mikrofon wechseln"));
    // The tool button's size leaves out the arrow of its menu, which then covers the text's end.
    m_switch->setMinimumWidth(m_switch->fontMetrics().horizontalAdvance(m_switch->text())
                              + 2 * m_switch->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, m_switch)
                              + m_switch->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, m_switch) + 8);
    m_switch->setVisible(microphone);
    QMenu* menu = m_switch->menu();
    // clear() deletes the menu's old actions together with their connections; without it, every
    // refresh would add the whole list once more.
    menu->clear();
    for (const MicrophoneSource& source : alternatives)
        connect(menu->addAction(buttonText(source.name)), &QAction::triggered, this, [this, source] { selectAndRetry(source); });
    menu->addSeparator();
    connect(menu->addAction(l10n(u"Quellen aktualisieren")), &QAction::triggered, this, [this] { m_inputs.refresh(); });
    m_sound->setText(l10n(u"Toneinstellungen öffnen"));
    m_sound->setVisible(microphone && !m_soundProgram.isEmpty());

    // The order of the tests matters: front() may be called only on a list that is not empty. With
    // a built-in microphone further down the list, nothing is suggested.
    const bool suggest = microphone && !alternatives.empty() && alternatives.front().isBuiltIn;
    m_builtIn->setText(suggest ? l10n(u"Mit %@ versuchen", {alternatives.front().name}) : QString());
    m_builtIn->setVisible(suggest);
}

} // namespace kavel
