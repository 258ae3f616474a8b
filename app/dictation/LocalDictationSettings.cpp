/*
 * Lays out the settings pane for local dictation and keeps it in step with the speech engine. The
 * constructor builds the sections from top to bottom, and refresh() then fills them from the
 * engine's state, again after each change it reports and after a change of language. Clicks go to
 * the engine and do not touch the display themselves; the result shows when the engine signals a
 * change. A failure is shown by a separate recovery card, replaced only when its message changes.
 * Showing the pane has the models checked again, while hiding or destroying it ends a running
 * model test.
 */
#include "dictation/LocalDictationSettings.h"

#include "dictation/DictationLink.h"
#include "dictation/DictationRecoveryView.h"
#include "dictation/MicrophoneInputPicker.h"
#include "dictation/SpeechModelOption.h"
#include "dictation/SpeechModelTestView.h"
#include "dictation/engine/LocalDictation.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "foundation/l10n/PercentText.h"
#include "speech/ModelStore.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavel {

namespace {

constexpr double callout = 12;
constexpr double caption = 11;
constexpr double caption2 = 10;

// Byte counts are shown as signed numbers. A plain cast of 2^63 would turn negative; here it
// becomes 2^63 - 1.
std::int64_t capped(std::uint64_t bytes)
{
    return std::int64_t(std::min<std::uint64_t>(bytes, std::uint64_t(std::numeric_limits<std::int64_t>::max())));
}

QString licence()
{
    return QStringLiteral("https://creativecommons.org/licenses/by/4.0/");
}

} // namespace

LocalDictationSettings::LocalDictationSettings(LocalDictation& speech, QWidget* parent)
    : QWidget(parent), m_speech(&speech)
{
    setObjectName(QStringLiteral("localDictationSettings"));
    // Held as a function, so that whoever owns the pane can put another way of opening links in
    // its place.
    openLink = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Each builder appends to the column, so the order of these calls is the order on screen.
    buildSwitch(speech, *column);
    buildModels(speech, *column);
    buildStatus(*column);
    // An empty layout that holds the place between status and transcript, where refresh() later
    // puts the failure card.
    m_failureSlot = new QVBoxLayout;
    m_failureSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_failureSlot);
    buildTranscript(*column);
    m_test = new SpeechModelTestView(speech, this);
    column->addWidget(m_test);
    buildNotes(*column);

    connect(&speech, &LocalDictation::changed, this, &LocalDictationSettings::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &LocalDictationSettings::refresh);
    // Must come after all the builders, as it uses the widgets they create.
    refresh();
}

// The switch, what dictation does, and the microphone it listens to.
void LocalDictationSettings::buildSwitch(LocalDictation& speech, QVBoxLayout& column)
{
    m_enabled = new QCheckBox(this);
    m_enabled->setObjectName(QStringLiteral("localDictationEnabled"));
    // Uses clicked, which only the user causes. refresh() calls setChecked(), which would emit
    // toggled and send the engine's own state back to it as a new setting.
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        if (m_speech)
            m_speech->setEnabled(on);
    });
    column.addWidget(m_enabled);
    m_heading = tokenLabel(this, callout, QFont::DemiBold, Palette::ink);
    m_intro = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted);
    column.addWidget(m_heading);
    column.addWidget(m_intro);
    m_microphone = new MicrophoneInputPicker(speech.microphones(), false, QStringLiteral("localDictationMicrophone"), this);
    column.addWidget(m_microphone);
}

// The models, one card each.
void LocalDictationSettings::buildModels(LocalDictation& speech, QVBoxLayout& column)
{
    // One container for all cards, so refresh() can lock the choice of model with a single call
    // while the engine is busy.
    m_models = new QWidget(this);
    auto* models = new QVBoxLayout(m_models);
    models->setContentsMargins(0, 0, 0, 0);
    models->setSpacing(8);
    m_modelsHeading = tokenLabel(m_models, callout, QFont::DemiBold, Palette::ink);
    m_modelsIntro = wrappedTokenLabel(m_models, caption, QFont::Normal, Palette::muted);
    m_storageTotal = tokenLabel(m_models, caption, QFont::Medium, Palette::ink, QStringLiteral("localDictationStorageTotal"));
    models->addWidget(m_modelsHeading);
    models->addWidget(m_modelsIntro);
    models->addWidget(m_storageTotal);
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        auto* option = new SpeechModelOption(speech, variant, m_models);
        models->addWidget(option);
        // The cards belong to m_models as their parent; this list only lets refresh() reach them.
        m_options.push_back(option);
    }
    column.addWidget(m_models);
}

// The selected model's state, and what can be done about it.
void LocalDictationSettings::buildStatus(QVBoxLayout& column)
{
    auto* statusBlock = new QVBoxLayout;
    statusBlock->setSpacing(8);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_status = tokenLabel(this, callout, QFont::Medium, Palette::ink, QStringLiteral("localDictationStatus"));
    // Shown only while a model is being removed, a phase that has no cancel button.
    m_removing = spinner(this, QSize(16, 16));
    m_cancel = new KavelButton(QString(), false, this);
    m_cancel->setObjectName(QStringLiteral("localDictationCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_speech)
            m_speech->cancel();
    });
    m_download = new KavelButton(QString(), true, this);
    m_download->setObjectName(QStringLiteral("localDictationDownload"));
    connect(m_download, &QPushButton::clicked, this, [this] {
        if (m_speech)
            m_speech->download();
    });
    statusRow->addWidget(m_status, 0, Qt::AlignTop);
    statusRow->addStretch(1);
    statusRow->addSpacing(8);
    statusRow->addWidget(m_removing, 0, Qt::AlignTop);
    statusRow->addWidget(m_cancel, 0, Qt::AlignTop);
    statusRow->addWidget(m_download, 0, Qt::AlignTop);
    statusBlock->addLayout(statusRow);
    m_progressBlock = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progressBlock);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    m_progress = new QProgressBar(m_progressBlock);
    m_progress->setObjectName(QStringLiteral("localDictationProgress"));
    // A thousand steps let the bar move in tenths of a percent; refresh() scales the progress to
    // match.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    auto* counts = new QHBoxLayout;
    m_progressBytes = tokenLabel(m_progressBlock, caption, QFont::Normal, Palette::muted);
    m_percent = tokenLabel(m_progressBlock, caption, QFont::Normal, Palette::muted);
    // Digits of equal width keep the number steady while it counts up.
    m_percent->setFont(monospacedFont(caption));
    counts->addWidget(m_progressBytes);
    counts->addStretch(1);
    counts->addWidget(m_percent);
    progress->addWidget(m_progress);
    progress->addLayout(counts);
    statusBlock->addWidget(m_progressBlock);
    m_statusNote = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted, QStringLiteral("localDictationStatusNote"));
    statusBlock->addWidget(m_statusNote);
    column.addLayout(statusBlock);
}

// A transcript the field did not take, to copy by hand.
void LocalDictationSettings::buildTranscript(QVBoxLayout& column)
{
    m_transcriptBlock = new QWidget(this);
    auto* transcript = new QVBoxLayout(m_transcriptBlock);
    transcript->setContentsMargins(0, 0, 0, 0);
    transcript->setSpacing(8);
    m_transcript = wrappedTokenLabel(m_transcriptBlock, callout, QFont::Normal, Palette::ink,
                                     QStringLiteral("localDictationRecoveredText"));
    m_transcript->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_copy = new KavelButton(QString(), false, m_transcriptBlock);
    m_copy->setObjectName(QStringLiteral("localDictationCopyTranscript"));
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Checked on the click and not just when the block was shown: reading an empty optional is
        // undefined.
        if (!m_speech || !m_speech->recoveredText())
            return;
        // Whatever the clipboard held goes: only the transcript is left on it.
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        auto* content = new QMimeData;
        content->setText(*m_speech->recoveredText());
        // The clipboard takes ownership of the object, so it must not be deleted here.
        clipboard->setMimeData(content);
    });
    transcript->addWidget(m_transcript);
    transcript->addWidget(m_copy, 0, Qt::AlignLeft);
    column.addWidget(m_transcriptBlock);
}

// What stays on this computer, and where the model comes from.
void LocalDictationSettings::buildNotes(QVBoxLayout& column)
{
    m_privacy = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted);
    m_systemNote = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted);
    column.addWidget(m_privacy);
    column.addWidget(m_systemNote);
    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    m_modelLink = dictationLink(this, QStringLiteral("localDictationModelPage"));
    connect(m_modelLink, &QPushButton::clicked, this, [this] {
        // Worked out on the click, so the link follows the model selected at that moment.
        if (const std::optional<QUrl> page = modelPage(); page && openLink)
            openLink(*page);
    });
    m_licenceLink = dictationLink(this, QStringLiteral("localDictationLicence"));
    m_licenceLink->setText(QStringLiteral("CC BY 4.0"));
    connect(m_licenceLink, &QPushButton::clicked, this, [this] {
        if (openLink)
            openLink(QUrl(licence()));
    });
    links->addWidget(m_modelLink);
    links->addWidget(m_licenceLink);
    links->addStretch(1);
    column.addLayout(links);
    m_credit = wrappedTokenLabel(this, caption2, QFont::Normal, Palette::muted);
    column.addWidget(m_credit);
}

// Once this destructor has finished, a hide event from the base class no longer reaches the
// hideEvent() below. A pane hidden earlier has ended the test there already.
LocalDictationSettings::~LocalDictationSettings()
{
    // Closed without being hidden first (its window went at once): the test ends all the same.
    if (m_speech && isVisible())
        m_speech->endModelTest();
}

// Builds the card for a failure outside the model test; `parent` owns it. The empty `configure`
// tells the card that there is no model page to send the user to.
QWidget* LocalDictationSettings::errorMessage(LocalDictation& speech, const QString& message, QWidget* parent)
{
    // The retry function lives as long as the card, so it holds the engine weakly and does nothing
    // once the engine is gone.
    QPointer<LocalDictation> engine = &speech;
    auto* card = new DictationRecoveryView(speech, speech.microphones(), message,
                                           [engine] {
                                               if (engine)
                                                   engine->startRecording(true);
                                           },
                                           {}, parent);
    // The pane's status row offers the download.
    card->leaveDownloadToHost();
    card->setObjectName(QStringLiteral("localDictationError"));
    return card;
}

// The cases go from special to general. Checking happens within the downloading phase and must be
// tested before it; any other busy phase uses the engine's own label. Only an idle engine is
// described by its model: not offered, downloaded or not downloaded.
QString LocalDictationSettings::statusLabel() const
{
    if (!m_speech)
        return {};
    const LocalDictation::Phase phase = m_speech->phase();
    if (phase == LocalDictation::Phase::downloading && m_speech->checkingDownload())
        return l10n(u"Download wird geprüft");
    if (phase != LocalDictation::Phase::idle)
        return m_speech->phaseLabel();
    if (!m_speech->model(m_speech->selectedVariant()))
        return l10n(u"Modell nicht verfügbar");
    return m_speech->modelReady() ? l10n(u"Modell heruntergeladen") : l10n(u"Modell nicht heruntergeladen");
}

// Joins the hub address and the model's repository name. Without an engine, an offered model or a
// repository there is no page, and refresh() hides the link.
std::optional<QUrl> LocalDictationSettings::modelPage() const
{
    if (!m_speech)
        return std::nullopt;
    const std::optional<speech::ModelDescriptor> model = m_speech->model(m_speech->selectedVariant());
    if (!model || model->repository.isEmpty())
        return std::nullopt;
    QString hub = speech::ModelStore::defaultHub().toString();
    // The slash is added only where it is missing, so both ways of writing the hub address give
    // one separator.
    if (!hub.endsWith(u'/'))
        hub += u'/';
    const QUrl page(hub + model->repository);
    // An address without a scheme could not be opened as a web page, so it counts as none.
    if (!page.isValid() || page.scheme().isEmpty())
        return std::nullopt;
    return page;
}

// Spontaneous events come from the window system, for instance when a minimised window returns;
// those do not set off another check of the files.
void LocalDictationSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The model files may have changed on disk since the engine last looked: a card must not
    // call a damaged model ready.
    if (!event->spontaneous() && m_speech)
        m_speech->refreshModels();
}

void LocalDictationSettings::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows its pane; going out of view for good ends the test.
    if (!event->spontaneous() && m_speech)
        m_speech->endModelTest();
}

// The colour is resolved at each painting, so it follows the palette in force for this widget at
// that time.
void LocalDictationSettings::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, Palette::panel.resolve(*this));
}

// Derives the whole pane from the engine's present state without relying on what was shown before,
// so a repeated call does no harm.
void LocalDictationSettings::refresh()
{
    if (!m_speech)
        return;
    const LocalDictation& s = *m_speech;
    using Phase = LocalDictation::Phase;
    const Phase phase = s.phase();
    const bool idle = phase == Phase::idle;
    const std::optional<speech::ModelDescriptor> selected = s.model(s.selectedVariant());
    // Stays 0 for a variant that is not offered; the texts below that show a download size are
    // then not on view.
    const std::int64_t selectedBytes = selected ? selected->downloadBytes() : 0;

    m_enabled->setText(l10n(u"Lokales NVIDIA-Diktat verwenden"));
    m_enabled->setChecked(s.enabled());
    // The switch, the microphone and the model cards are locked until the engine is idle, so none
    // of them can change under a running operation.
    m_enabled->setEnabled(idle);
    m_heading->setText(l10n(u"Sprich statt zu tippen"));
    m_intro->setText(l10n(u"Das Sprachmodell wandelt deine Stimme in Text für Titel und Notizen um. Klicke in ein Textfeld, "
                          u"starte das Mikrofon und sprich. Ein zweiter Klick beendet die Aufnahme und fügt den erkannten "
                          u"Text ein. Du prüfst und speicherst den Eintrag selbst."));
    m_microphone->setBusy(!idle);

    m_models->setEnabled(idle);
    m_modelsHeading->setText(l10n(u"Sprachmodell auswählen"));
    m_modelsIntro->setText(l10n(u"Drei Varianten von NVIDIA Parakeet v3. Alle erkennen 25 europäische Sprachen automatisch, "
                                u"darunter Deutsch, Englisch, Französisch und Polnisch."));
    m_storageTotal->setText(l10n(u"Gespeicherte Modelldateien: %@", {byteCountText(capped(s.totalModelBytes()))}));
    for (SpeechModelOption* option : m_options)
        option->refresh();

    m_status->setText(statusLabel());
    setLabelSymbol(*m_status, s.modelReady() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("arrow.down.circle"));
    m_removing->setVisible(phase == Phase::removing);
    // Three cases: removing shows no cancel button, cancelling shows it disabled so that it cannot
    // be pressed twice, and other busy phases show it enabled.
    m_cancel->setVisible(!idle && phase != Phase::removing);
    m_cancel->setText(l10n(u"Abbrechen"));
    m_cancel->setEnabled(phase != Phase::cancelling);
    // A variant the catalogue does not offer has nothing to download.
    m_download->setVisible(idle && !s.modelReady() && selected.has_value());
    // Bytes already on disk mean that an earlier download was interrupted, which changes the
    // wording; the click is the same.
    m_download->setText(s.localBytes() != 0 ? l10n(u"Download fortsetzen") : l10n(u"Ausgewähltes Modell laden"));

    const bool downloading = phase == Phase::downloading;
    m_progressBlock->setVisible(downloading);
    // 0.5 becomes 500 and 0.1234 becomes 123. The clamp is needed because QProgressBar ignores a
    // value outside its range and would keep showing the old one.
    m_progress->setValue(int(std::lround(std::clamp(s.progress(), 0.0, 1.0) * 1000)));
    m_progressBytes->setText(l10n(u"%@ von %@", {byteCountText(s.downloadedBytes()), byteCountText(selectedBytes)}));
    // Cut off and not rounded: 0.996 shows as 99, so 100 does not appear before the download is
    // complete.
    m_percent->setText(
        percentText(std::trunc(s.progress() * 100), 0, AppLocalization::shared().language()));
    m_statusNote->setVisible(!downloading);
    // The order decides: a ready model comes first, and a variant that is not offered comes before
    // the two download texts, which make sense only for one that can be loaded.
    if (s.modelReady())
        m_statusNote->setText(s.enabled() ? l10n(u"Einsatzbereit: Dieses Modell wird für das lokale Diktieren verwendet.")
                                          : l10n(u"Für den Modelltest bereit. Lokales Diktieren ist ausgeschaltet."));
    else if (!selected)
        m_statusNote->setText(s.notOfferedText());
    else if (s.localBytes() != 0)
        m_statusNote->setText(
            l10n(u"Download unterbrochen. Bereits geprüfte Dateien werden beim Fortsetzen wiederverwendet."));
    else
        m_statusNote->setText(
            l10n(u"Einmaliger Download: %@. Eine Internetverbindung wird nur zum Herunterladen benötigt.",
                 {byteCountText(selectedBytes)}));

    // A failure of the model test shows in the test, not here.
    const std::optional<QString> failure = s.errorInModelTest() ? std::optional<QString>() : s.error();
    // The card is kept while its message stays the same, since this runs on every change and a new
    // card would lose selected text or an open menu. The kept card updates itself through its own
    // connections. It is built anew when the text differs, or when there is a failure but no card.
    if (failure != m_failureText || (failure && !m_failure)) {
        // The card's own retry button calls the engine, and a change reported from there leads
        // back here while the click is still being handled. The old card is therefore given to
        // retire() and not deleted on this line.
        retire(m_failure);
        m_failureText = failure;
        // Without a failure this leaves null, so the next one builds a fresh card.
        m_failure = failure ? errorMessage(*m_speech, *failure, this) : nullptr;
        if (m_failure)
            m_failureSlot->addWidget(m_failure);
    }

    // The presence of a transcript decides, not its length; without one the block disappears
    // together with its copy button.
    m_transcriptBlock->setVisible(s.recoveredText().has_value());
    m_transcript->setText(s.recoveredText().value_or(QString()));
    m_copy->setText(l10n(u"Transkript kopieren"));

    m_privacy->setText(l10n(u"Nach dem Download läuft die Erkennung offline auf diesem Mac. Audio und Arbeitstexte werden "
                            u"niemals hochgeladen. Normale Diktieraufnahmen werden nach der Erkennung gelöscht. Bis zu zwei "
                            u"Minuten pro Diktat."));
    m_systemNote->setText(l10n(u"Wenn lokales Diktieren deaktiviert ist, verwendet das Mikrofon Apple Dictation und dessen "
                               u"Systemeinstellungen."));
    m_modelLink->setText(l10n(u"Modell und Quellenangabe"));
    // The page depends on the selected model, so the link can come and go with the selection,
    // while the licence link stays.
    m_modelLink->setVisible(modelPage().has_value());
    m_credit->setText(l10n(u"Sprachmodell: Parakeet TDT 0.6B v3 von NVIDIA, für ONNX umgewandelt und quantisiert vom "
                           u"Projekt sherpa-onnx (k2-fsa). Weder NVIDIA noch k2-fsa unterstützen oder empfehlen diese App."));
}

} // namespace kavel
