/*
 * Lets the user record a short sample, run the same recording through different models and compare
 * text and recognition time. The state of the test lives in the LocalDictation engine: buttons
 * call it, its changed signal runs refresh(), and refresh() sets every text, visibility and
 * enabled state from what the engine reports. The widgets are built once in the constructor and
 * then only shown or hidden, except for the failure card, which is created on demand. While a test
 * runs its status block replaces the action buttons. The engine is held by reference and must
 * outlive the view.
 */
#include "dictation/SpeechModelTestView.h"

#include "dictation/LocalDictationSettings.h"
#include "dictation/SpeechModelVariantTexts.h"
#include "dictation/engine/LocalDictation.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

constexpr double callout = 12;
constexpr double caption = 11;
constexpr double caption2 = 10;

// A result on the paper colour.
class ResultCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // There is no outline, so the shape can use the full rectangle without an inset for a pen.
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, Palette::paper.resolve(*this));
    }
};

} // namespace

SpeechModelTestView::SpeechModelTestView(LocalDictation& speech, QWidget* parent) : QWidget(parent), m_speech(speech)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new Divider(this));
    m_heading = tokenLabel(this, callout, QFont::DemiBold, Palette::ink, QStringLiteral("localDictationModelTest"));
    m_intro = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted);
    m_sample = wrappedTokenLabel(this, caption, QFont::Normal, Palette::ink);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_heading);
    column->addWidget(m_intro);
    column->addWidget(m_sample);

    // The running test: its state, and while it records the input it hears.
    m_running = new QWidget(this);
    auto* running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(8);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    m_recordingStatus = tokenLabel(m_running, caption, QFont::Normal, Palette::ink, QStringLiteral("localDictationTestRecordingStatus"));
    // Digits of equal width keep the line from shifting while the seconds count up.
    m_recordingStatus->setFont(monospacedFont(caption));
    m_spinner = spinner(m_running, QSize(16, 16));
    m_phase = tokenLabel(m_running, caption, QFont::Normal, Palette::ink);
    m_stop = new KavelButton(QString(), false, m_running);
    m_stop->setObjectName(QStringLiteral("localDictationTestStop"));
    // Stopping ends the recording and has it evaluated, whereas the cancel button below abandons
    // the test.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_speech.finish(); });
    m_cancel = new KavelButton(QString(), false, m_running);
    m_cancel->setObjectName(QStringLiteral("localDictationTestCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_speech.cancel(); });
    status->addWidget(m_recordingStatus);
    status->addWidget(m_spinner);
    status->addWidget(m_phase);
    status->addStretch(1);
    status->addWidget(m_stop);
    status->addWidget(m_cancel);
    running->addLayout(status);
    // Being a child of the running block, the input display disappears with it, whatever its own
    // visibility says.
    m_input = new QWidget(m_running);
    auto* input = new QVBoxLayout(m_input);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(6);
    m_source = tokenLabel(m_input, caption, QFont::Normal, Palette::ink);
    m_level = new QProgressBar(m_input);
    m_level->setObjectName(QStringLiteral("localDictationInputLevel"));
    // The bar takes whole numbers only, so the level from 0 to 1 is shown in thousandths;
    // refresh() scales by the same 1000.
    m_level->setRange(0, 1000);
    m_level->setTextVisible(false);
    m_level->setFixedHeight(8);
    m_signal = wrappedTokenLabel(m_input, caption, QFont::Normal, Palette::muted, QStringLiteral("localDictationInputHint"));
    input->addWidget(m_source);
    input->addWidget(m_level);
    input->addWidget(m_signal);
    running->addWidget(m_input);
    column->addWidget(m_running);

    // The test's buttons, each on a line of its own.
    m_actions = new QWidget(this);
    auto* actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_record = new KavelButton(QString(), true, m_actions);
    m_record->setObjectName(QStringLiteral("localDictationTestRecord"));
    connect(m_record, &QPushButton::clicked, this, [this] { m_speech.startRecording(true); });
    m_compare = new KavelButton(QString(), false, m_actions);
    m_compare->setObjectName(QStringLiteral("localDictationTestCompare"));
    connect(m_compare, &QPushButton::clicked, this, [this] { m_speech.testSameRecording(); });
    m_clear = new KavelButton(QString(), false, m_actions);
    m_clear->setObjectName(QStringLiteral("localDictationTestClear"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_speech.clearModelTest(); });
    for (KavelButton* button : {m_record, m_compare, m_clear})
        actions->addWidget(button, 0, Qt::AlignLeft);
    column->addWidget(m_actions);

    // An empty layout holds the place between the buttons and the hint, so a failure card created
    // later appears there and not at the end of the column.
    m_failureSlot = new QVBoxLayout;
    m_failureSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_failureSlot);
    m_hint = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted, QStringLiteral("localDictationTestHint"));
    column->addWidget(m_hint);

    // Each variant gets its card now, with or without a result. refresh() walks the same list,
    // which is why its at() lookups always find an entry. The list also fixes the order of the
    // cards, regardless of the order in which models were tested.
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        auto* card = new ResultCard(this);
        card->setObjectName(QStringLiteral("localDictationTestResult-") + toText(variant));
        auto* body = new QVBoxLayout(card);
        body->setContentsMargins(12, 12, 12, 12);
        body->setSpacing(6);
        auto* heading = new QHBoxLayout;
        QLabel* title = tokenLabel(card, caption, QFont::DemiBold, Palette::ink);
        QLabel* time = tokenLabel(card, caption, QFont::Normal, Palette::ink);
        time->setFont(monospacedFont(caption));
        heading->addWidget(title);
        heading->addStretch(1);
        heading->addWidget(time);
        body->addLayout(heading);
        QLabel* text = wrappedTokenLabel(card, callout, QFont::Normal, Palette::ink);
        // Lets the user select and copy the recognised text.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(text);
        column->addWidget(card);
        m_results[variant] = card;
        m_resultTitles[variant] = title;
        m_resultTimes[variant] = time;
        m_resultTexts[variant] = text;
    }
    m_footnote = wrappedTokenLabel(this, caption2, QFont::Normal, Palette::muted);
    column->addWidget(m_footnote);

    // The engine's signal and a language change share one handler, because refresh() sets the
    // translated texts along with the state.
    connect(&m_speech, &LocalDictation::changed, this, &SpeechModelTestView::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &SpeechModelTestView::refresh);
    refresh();
}

// Runs on every change the engine reports, which can be often during a recording, so it updates
// existing widgets in place. The only things it remembers between calls are the failure text and
// its card.
void SpeechModelTestView::refresh()
{
    using Phase = LocalDictation::Phase;
    const Phase phase = m_speech.phase();
    const bool idle = phase == Phase::idle;
    const bool testing = m_speech.isTesting();
    const bool recording = phase == Phase::recording;
    // A recording is kept as long as the trial has an audio URL. This decides whether comparing
    // and clearing are offered and whether the record button speaks of a new recording.
    const bool kept = m_speech.trial().audioURL.has_value();
    const QString selected = speechModelTitle(m_speech.selectedVariant());

    m_heading->setText(l10n(u"Modelle kurz ausprobieren"));
    m_intro->setText(l10n(u"Sprich einen kurzen Satz, höchstens 20 Sekunden. Wähle danach ein anderes geladenes Modell und "
                          u"teste dieselbe Aufnahme. Vergleiche den Text und die Erkennungszeit; der Test erstellt keinen "
                          u"Arbeitseintrag."));
    m_sample->setText(l10n(u"Beispiel: Heute habe ich den Wochenbericht vorbereitet und die Projektnotizen geprüft."));

    m_running->setVisible(testing);
    m_recordingStatus->setVisible(recording);
    // Seconds are cut off, not rounded: 7.9 elapsed seconds show as 7. The 20 is part of the text
    // only; this view does not end the recording itself.
    m_recordingStatus->setText(
        l10n(u"%@: Aufnahme %@ / 20 s", {selected, QString::number(std::int64_t(std::trunc(m_speech.elapsed())))}));
    m_stop->setVisible(recording);
    m_stop->setText(l10n(u"Stoppen und auswerten"));
    // Once the recording is over, the spinner and the phase text take the place of the seconds and
    // the stop button.
    m_spinner->setVisible(!recording);
    m_phase->setVisible(!recording);
    m_phase->setText(m_speech.phaseLabel());
    m_cancel->setText(l10n(u"Abbrechen"));
    // A cancellation already under way cannot be requested again.
    m_cancel->setEnabled(phase != Phase::cancelling);
    m_input->setVisible(testing && recording);
    m_source->setText(l10n(u"Aufnahmequelle: %@", {m_speech.recordingSource()}));
    // A level of 0.42 becomes 420. Clamping comes first because QProgressBar ignores a value
    // outside its range, so a level of 1.7 would leave the old reading standing instead of a full
    // bar.
    m_level->setValue(int(std::lround(std::clamp(m_speech.inputLevel(), 0.0, 1.0) * 1000)));
    m_level->setAccessibleName(l10n(u"Mikrofonpegel"));
    // The threshold applies to the unscaled level and is exclusive: 0.03, which is 30 on the bar,
    // still counts as no signal.
    m_signal->setText(m_speech.inputLevel() > 0.03 ? l10n(u"Mikrofonsignal erkannt")
                                                   : l10n(u"Kein Signal: Sprich und prüfe Mikrofon und Stummschaltung."));

    // The opposite of the running block's condition, so exactly one of the two is shown.
    m_actions->setVisible(!testing);
    m_record->setText(kept ? l10n(u"Neu aufnehmen") : l10n(u"Mikrofontest starten"));
    // The engine can be busy without a test running. The buttons then stay visible but disabled
    // until it is idle again.
    m_record->setEnabled(idle && m_speech.modelReady());
    m_compare->setVisible(kept);
    // Names the model selected at the moment, since testSameRecording() is given no variant.
    // Choosing another model changes this label at the next refresh.
    m_compare->setText(l10n(u"Mit %@ vergleichen", {selected}));
    m_compare->setEnabled(idle && m_speech.modelReady());
    m_clear->setVisible(kept);
    m_clear->setText(l10n(u"Test leeren"));
    // Clearing needs no ready model, so a kept recording can be discarded even after the selected
    // model's files were deleted.
    m_clear->setEnabled(idle);

    // A failure of the test shows here; one of a dictation above the test.
    const std::optional<QString> failure =
        m_speech.errorInModelTest() ? m_speech.error() : std::optional<QString>();
    // The card is replaced only when the text differs or a failure has no card. Repeated refreshes
    // with the same failure leave it alone, which spares the user a button that is swapped while
    // being pressed. A failure that ends retires the card and creates none.
    if (failure != m_failureText || (failure && !m_failure)) {
        // The old card has to be handed over before m_failure is overwritten, as that pointer is
        // the handle this view keeps to it.
        retire(m_failure);
        m_failureText = failure;
        m_failure = failure ? LocalDictationSettings::errorMessage(m_speech, *failure, this) : nullptr;
        if (m_failure)
            m_failureSlot->addWidget(m_failure);
    }

    m_hint->setVisible(!m_speech.modelReady());
    m_hint->setText(l10n(u"Lade das ausgewählte Modell herunter, um es zu testen."));
    const auto& results = m_speech.trial().results;
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        const auto found = results.find(variant);
        // A variant without a result is hidden and skipped. Its labels may keep texts from an
        // earlier trial, but they are set again before the card is next seen.
        m_results.at(variant)->setVisible(found != results.end());
        if (found == results.end())
            continue;
        m_resultTitles.at(variant)->setText(speechModelTitle(variant));
        // Two decimals are shown, so 1.234 seconds read as 1.23.
        m_resultTimes.at(variant)->setText(l10n(u"Erkennung: %@ s", {QString::number(found->second.seconds, 'f', 2)}));
        m_resultTexts.at(variant)->setText(found->second.text);
    }
    m_footnote->setText(l10n(u"Die Erkennungszeit enthält keine Modellvorbereitung. Testaufnahme und Ergebnisse bleiben nur "
                             u"in dieser Einstellungssitzung und werden beim Leeren oder Verlassen gelöscht."));
}

} // namespace kavel
