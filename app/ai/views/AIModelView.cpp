/*
 * Shows and changes the AI settings: the provider, the OpenAI model and key, and the download of
 * the on-device model. The constructor builds all widgets once, mostly without text, and refresh()
 * then fills, shows and enables them from the controller's state. Clicks go to the controller,
 * whose changed signal leads back to refresh(), so the view keeps hardly any state itself. The
 * exceptions are the typed key and m_keyTask, the token of a running key check, which is cancelled
 * when the panel is left or destroyed.
 */
#include "ai/views/AIModelView.h"

#include "ai/engine/FutureResults.h"
#include "ai/engine/LocalAIController.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "ui/controls/ButtonRow.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <limits>

namespace kavel {

namespace {

// Text sizes for the labels below. Headline and body are equally large; the title differs by its
// heavier weight.
constexpr double headline = 13;
constexpr double body = 13;
constexpr double callout = 12;
constexpr double caption = 11;

// A title with the star symbol, a spacer and a status text.
QHBoxLayout* header(QLabel*& title, QLabel*& status, double statusSize, QWidget* parent)
{
    // Hands the two labels back through the reference parameters, still empty. The row itself has
    // no owner until the caller adds it to a layout.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("star"), 14, Palette::ink, parent), 0, Qt::AlignVCenter);
    title = overlayLabel(QString(), headline, QFont::DemiBold, Palette::ink, parent);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    status = overlayLabel(QString(), statusSize, QFont::Normal, Palette::muted, parent);
    row->addWidget(status, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

QString AIModelView::byteText(std::int64_t bytes)
{
    return byteCountText(bytes);
}

AIModelView::AIModelView(LocalAIController& controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("aiModelView"));
    // Must come before the connections and refresh(), which use the widgets it creates.
    build();
    connect(&m_controller, &LocalAIController::changed, this, &AIModelView::refresh);
    // saveKey() leaves the field alone once its task was cancelled; this signal lets the
    // controller have it cleared all the same.
    connect(&m_controller, &LocalAIController::keySavedLate, m_key, &QLineEdit::clear);
    // Translated texts are set in refresh() and not in build(), so a language change needs no
    // rebuilding.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AIModelView::refresh);
    refresh();
}

AIModelView::~AIModelView()
{
    // A key check still running is of no use once the view is gone.
    if (m_keyTask)
        m_keyTask->cancel();
}

void AIModelView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // The label beside the two segments, and the segments side by side, as far as the panel's
    // width allows; in a narrow panel (the report window's sources column) the label goes above
    // the segments, and the segments one above the other, rather than being cut.
    auto* picker = new ButtonRow(10, this);
    picker->setObjectName(QStringLiteral("aiProvider"));
    m_providerLabel = overlayLabel(QString(), body, QFont::Normal, Palette::ink, picker);
    picker->addButton(m_providerLabel);
    auto* segments = new ButtonRow(4, picker);
    m_openAISegment = new KavelButton(QStringLiteral("OpenAI"), false, segments);
    m_openAISegment->setObjectName(QStringLiteral("aiProvider-openai"));
    m_localSegment = new KavelButton(QString(), false, segments);
    m_localSegment->setObjectName(QStringLiteral("aiProvider-local"));
    for (KavelButton* segment : {m_openAISegment, m_localSegment}) {
        // A click toggles a checkable button by itself, before the handlers below run.
        segment->setCheckable(true);
        segments->addButton(segment);
    }
    picker->addButton(segments);
    // refresh() is called directly because the controller may have nothing to report. Clicking the
    // segment that is already selected would uncheck it, and refresh() checks it again from the
    // provider.
    connect(m_openAISegment, &QAbstractButton::clicked, this, [this] {
        m_controller.setProvider(TextAIProvider::openai);
        refresh();
    });
    connect(m_localSegment, &QAbstractButton::clicked, this, [this] {
        m_controller.setProvider(TextAIProvider::local);
        refresh();
    });
    column->addWidget(picker);

    // Both sections exist all the time and refresh() shows one of them, so a key typed for OpenAI
    // is not lost by switching the provider back and forth.
    m_openAI = buildOpenAI();
    column->addWidget(m_openAI);
    m_local = buildLocal();
    column->addWidget(m_local);

    m_busy = spinner(this, QSize(32, 6));
    m_busy->setObjectName(QStringLiteral("aiBusy"));
    column->addWidget(m_busy);
    m_error = wrappedTokenLabel(this, body, QFont::Normal, Palette::danger);
    m_error->setObjectName(QStringLiteral("aiError"));
    column->addWidget(m_error);
    // Room beyond the rows stays below them.
    column->addStretch(1);
}

// Creates the cloud section. Rows that appear and vanish as a group, such as the running check,
// the feedback and the key buttons, sit in a widget of their own, so that one setVisible() call
// covers each group.
QWidget* AIModelView::buildOpenAI()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("aiOpenAISettings"));
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);

    // A local variable is enough, as this title is a fixed name that refresh() does not translate.
    QLabel* title = nullptr;
    rows->addLayout(header(title, m_keyStatus, caption, section));
    title->setText(QStringLiteral("OpenAI"));
    m_keyStatus->setObjectName(QStringLiteral("aiAPIKeyStatus"));

    auto* modelRow = new QHBoxLayout;
    m_modelLabel = overlayLabel(QString(), body, QFont::Normal, Palette::ink, section);
    modelRow->addWidget(m_modelLabel);
    m_model = new QComboBox(section);
    m_model->setObjectName(QStringLiteral("aiOpenAIModel"));
    m_modelLabel->setBuddy(m_model);
    // Each item carries the model's text form as its data. The handler below and refresh() go by
    // that data, so labels and order can change without affecting the choice.
    for (OpenAITextModel model : allOpenAITextModels)
        m_model->addItem(label(model), toText(model));
    // activated comes only from a choice by the user, not from setCurrentIndex(), so refresh()
    // cannot trigger it. The refresh at the end puts the box back to the controller's model if the
    // choice was not taken over.
    connect(m_model, &QComboBox::activated, this, [this](int index) {
        if (const auto model = openAITextModelFromText(m_model->itemData(index).toString()))
            m_controller.setOpenAIModel(*model);
        refresh();
    });
    modelRow->addWidget(m_model);
    modelRow->addStretch(1);
    rows->addLayout(modelRow);

    m_billing = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    rows->addWidget(m_billing);
    m_privacy = wrappedTokenLabel(section, callout, QFont::Normal, Palette::muted);
    rows->addWidget(m_privacy);

    auto* keyRow = new QHBoxLayout;
    m_key = new QLineEdit(section);
    m_key->setObjectName(QStringLiteral("aiAPIKey"));
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setMinimumWidth(240);
    // Keeps the save button in step with the field. Clearing a filled field passes through here as
    // well, so the places that clear it need no refresh of their own.
    connect(m_key, &QLineEdit::textChanged, this, &AIModelView::refresh);
    keyRow->addWidget(m_key, 1);
    m_save = new KavelButton(QString(), false, section);
    m_save->setObjectName(QStringLiteral("aiAPIKeySave"));
    connect(m_save, &QAbstractButton::clicked, this, &AIModelView::saveKey);
    keyRow->addWidget(m_save);
    rows->addLayout(keyRow);

    m_keyPlace = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    rows->addWidget(m_keyPlace);
    m_checkNote = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    rows->addWidget(m_checkNote);

    m_checking = new QWidget(section);
    m_checking->setObjectName(QStringLiteral("aiAPIKeyChecking"));
    auto* checking = new QHBoxLayout(m_checking);
    checking->setContentsMargins(0, 0, 0, 0);
    checking->addWidget(spinner(m_checking, QSize(32, 6)));
    m_checkingText = overlayLabel(QString(), callout, QFont::Normal, Palette::ink, m_checking);
    m_checkingText->setObjectName(QStringLiteral("aiAPIKeyProgress"));
    checking->addWidget(m_checkingText, 1);
    rows->addWidget(m_checking);

    m_feedback = new RoundedPanel(Palette::kavel, std::nullopt, 8, section, 1, 0.16);
    m_feedback->setObjectName(QStringLiteral("aiAPIKeyFeedback"));
    auto* feedback = new QHBoxLayout(m_feedback);
    feedback->setContentsMargins(10, 10, 10, 10);
    feedback->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, Palette::ink, m_feedback));
    m_feedbackText = wrappedTokenLabel(m_feedback, callout, QFont::Normal, Palette::ink);
    feedback->addWidget(m_feedbackText, 1);
    rows->addWidget(m_feedback);

    // Checking and removing make sense only for a stored key, so refresh() hides both buttons
    // together while there is none.
    m_keyButtons = new QWidget(section);
    auto* buttons = new QHBoxLayout(m_keyButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_verify = new KavelButton(QString(), false, m_keyButtons);
    m_verify->setObjectName(QStringLiteral("aiAPIKeyVerify"));
    connect(m_verify, &QAbstractButton::clicked, this, &AIModelView::verifyKey);
    buttons->addWidget(m_verify);
    m_remove = new KavelButton(QString(), false, m_keyButtons);
    m_remove->setObjectName(QStringLiteral("aiAPIKeyRemove"));
    connect(m_remove, &QAbstractButton::clicked, this, &AIModelView::removeKey);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    rows->addWidget(m_keyButtons);
    m_hint = wrappedTokenLabel(section, caption, QFont::Normal, Palette::noteHint);
    m_hint->setObjectName(QStringLiteral("aiAvailabilityHint"));
    rows->addWidget(m_hint);
    return section;
}

// Creates the rows for all states of the on-device model, one below the other. Which of them are
// seen is decided in refresh(): the progress rows during a download, the offer before it, the
// removal when there is something to remove.
QWidget* AIModelView::buildLocal()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("aiLocalSettings"));
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);

    rows->addLayout(header(m_localTitle, m_localStatus, body, section));
    m_localStatus->setObjectName(QStringLiteral("aiLocalStatus"));
    m_modelLine = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    m_modelLine->setObjectName(QStringLiteral("aiModelLine"));
    rows->addWidget(m_modelLine);
    m_requirement = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    rows->addWidget(m_requirement);
    m_hardware = wrappedTokenLabel(section, callout, QFont::Normal, Palette::noteHint);
    m_hardware->setObjectName(QStringLiteral("aiHardwareRequirement"));
    rows->addWidget(m_hardware);

    m_downloadRunning = new QWidget(section);
    m_downloadRunning->setObjectName(QStringLiteral("aiModelDownloading"));
    auto* running = new QVBoxLayout(m_downloadRunning);
    running->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(m_downloadRunning);
    m_progress->setObjectName(QStringLiteral("aiModelProgress"));
    // Thousandths rather than percent, so the bar moves in finer steps over a long download.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    running->addWidget(m_progress);
    m_cancelDownload = new KavelButton(QString(), false, m_downloadRunning);
    m_cancelDownload->setObjectName(QStringLiteral("aiModelCancelDownload"));
    connect(m_cancelDownload, &QAbstractButton::clicked, this, [this] { m_controller.cancelDownload(); });
    running->addWidget(m_cancelDownload, 0, Qt::AlignLeft);
    rows->addWidget(m_downloadRunning);

    // One order serves both other blocks: the download's lines above the removal, or the
    // removal alone once the model is ready.
    m_downloadNote = wrappedTokenLabel(section, callout, QFont::Normal, Palette::ink);
    rows->addWidget(m_downloadNote);
    m_download = new KavelButton(QString(), false, section);
    m_download->setObjectName(QStringLiteral("aiModelDownload"));
    connect(m_download, &QAbstractButton::clicked, this, [this] { m_controller.download(); });
    rows->addWidget(m_download, 0, Qt::AlignLeft);
    m_storedSize = wrappedTokenLabel(section, caption, QFont::Normal, Palette::muted);
    m_storedSize->setObjectName(QStringLiteral("aiModelStoredSize"));
    rows->addWidget(m_storedSize);
    m_removeModel = new KavelButton(QString(), false, section);
    m_removeModel->setObjectName(QStringLiteral("aiModelRemove"));
    connect(m_removeModel, &QAbstractButton::clicked, this, [this] { m_controller.remove(); });
    rows->addWidget(m_removeModel, 0, Qt::AlignLeft);
    return section;
}

// Writes the complete state each time, so it can be called at any moment and in any order with
// other updates. It must not set the text of m_key: that would call it again through textChanged
// and overwrite what the user is typing.
void AIModelView::refresh()
{
    const LocalAIController& c = m_controller;
    const bool local = c.provider() == TextAIProvider::local;

    m_providerLabel->setText(l10n(u"KI-Anbieter"));
    m_localSegment->setText(l10n(u"Lokal auf diesem Mac"));
    m_openAISegment->setChecked(!local);
    m_localSegment->setChecked(local);
    m_openAISegment->setProminent(!local);
    m_localSegment->setProminent(local);
    // The provider cannot be switched while the controller is working or a model is downloading.
    for (KavelButton* segment : {m_openAISegment, m_localSegment})
        segment->setEnabled(!c.busy() && !c.downloading());
    m_openAI->setVisible(!local);
    m_local->setVisible(local);
    // Key work has its own spinner beside a text in the key rows, so the general one stays hidden
    // then and only one of them turns.
    const bool keyWork = c.checkingKey() || c.savingKey() || c.removingKey();
    m_busy->setVisible(c.busy() && !keyWork);
    m_error->setVisible(c.error().has_value());
    m_error->setText(c.error().value_or(QString()));

    // The cloud.
    if (c.apiKeyRejected())
        m_keyStatus->setText(l10n(u"Key abgelehnt · KI deaktiviert"));
    else if (c.apiKeyConfigured())
        m_keyStatus->setText(l10n(u"API-Key gespeichert"));
    else
        m_keyStatus->setText(l10n(u"API-Key fehlt · KI deaktiviert"));
    m_modelLabel->setText(l10n(u"Modell"));
    {
        // Keeps the box quiet while its index is set from the controller; the braces end the
        // blocking right after. A model without an item gives index -1, which leaves nothing
        // selected.
        const QSignalBlocker quiet(m_model);
        m_model->setCurrentIndex(m_model->findData(toText(c.openAIModel())));
    }
    m_model->setEnabled(!c.busy());
    m_billing->setText(l10n(u"GPT-6 Luna ist die Vorgabe. Die API-Nutzung wird über dein OpenAI-Konto abgerechnet."));
    m_privacy->setText(l10n(u"OpenAI verarbeitet deinen Eingabetext, Prompt und die ausgewählten Quellen "
                            u"einschließlich sichtbarer Zeitgrenzen und Verweise. Audio bleibt auf diesem Mac. Es "
                            u"wird erst bei deiner KI-Aktion eine Anfrage gesendet."));
    m_key->setPlaceholderText(l10n(u"OpenAI-API-Key"));
    m_key->setAccessibleName(m_key->placeholderText());
    m_key->setEnabled(!c.busy());
    m_save->setText(l10n(u"Prüfen und speichern"));
    // A blank field cannot be submitted, and neither can a second key while the controller is
    // busy.
    m_save->setEnabled(!c.busy() && !unicode::isBlank(m_key->text()));
    m_keyPlace->setText(l10n(u"Der Key bleibt im macOS-Schlüsselbund und ist nicht Teil deiner Sicherung."));
    m_checkNote->setText(
        l10n(u"Die Prüfung sendet eine kurze Testanfrage an das gewählte Modell, ohne Buchungen oder Notizen."));
    // What the key's row waits for: the online check, then the keyring.
    m_checking->setVisible(keyWork);
    // Removing is tested first, then saving; what remains is the online check. The last text is
    // also set when no key work is going on, but the row is hidden then.
    if (c.removingKey())
        m_checkingText->setText(l10n(u"API-Key wird entfernt …"));
    else if (c.savingKey())
        m_checkingText->setText(l10n(u"API-Key wird gespeichert …"));
    else
        m_checkingText->setText(l10n(u"OpenAI-Key wird geprüft …"));
    // The optional decides whether the panel is visible; the empty fallback text is set only while
    // it is hidden.
    m_feedback->setVisible(c.keyCheckSuccess().has_value());
    m_feedbackText->setText(c.keyCheckSuccess().value_or(QString()));
    m_keyButtons->setVisible(c.apiKeyConfigured());
    m_verify->setText(l10n(u"Gespeicherten Key prüfen"));
    m_remove->setText(l10n(u"Key entfernen"));
    m_verify->setEnabled(!c.busy());
    m_remove->setEnabled(!c.busy());
    // Shown only as long as no key is stored, whatever the hint's text.
    m_hint->setVisible(!c.apiKeyConfigured());
    // The controller's hint sends the user to this very pane; here the field is just above.
    m_hint->setText(c.provider() == TextAIProvider::openai && !c.apiKeyConfigured()
                        ? l10n(u"Trage oben einen OpenAI-API-Key ein, um die KI zu verwenden.")
                        : c.availabilityHint());

    // The on-device model.
    m_localTitle->setText(l10n(u"Lokale KI"));
    // Before the model is ready, the status place shows how large the download will be.
    m_localStatus->setText(c.ready() ? l10n(u"Bereit · offline nutzbar") : byteText(c.model().downloadBytes()));
    m_modelLine->setText(c.model().name + QStringLiteral(" · llama.cpp"));
    m_requirement->setText(l10n(u"Voraussetzung: M2 oder neuer · mindestens 32 GB Arbeitsspeicher"));
    // A value means that this computer does not meet the requirement: its text is shown, and the
    // download button below is disabled.
    const std::optional<QString> requirement = c.hardwareRequirement();
    m_hardware->setVisible(requirement.has_value());
    m_hardware->setText(requirement.value_or(QString()));
    m_downloadRunning->setVisible(c.downloading());
    // Scales the fraction to the bar's range and cuts off the rest: 0.4256 becomes 425.
    m_progress->setValue(int(c.progress() * 1000));
    m_cancelDownload->setText(l10n(u"Download abbrechen"));
    // True only when the model is neither loading nor ready. While it loads, the progress bar and
    // the cancel button take the place of the offer; once it is ready, only the removal is left.
    const bool offerDownload = !c.downloading() && !c.ready();
    m_downloadNote->setVisible(offerDownload);
    m_downloadNote->setText(l10n(u"Einmal herunterladen. Einträge, Prompts und Berichte werden ausschließlich auf "
                                 u"diesem Mac verarbeitet."));
    m_download->setVisible(offerDownload);
    m_download->setText(l10n(u"KI-Modell herunterladen"));
    m_download->setEnabled(!c.busy() && !requirement);
    // The byte count is unsigned but byteText() takes a signed number. A count above the signed
    // maximum is held at that maximum, because a plain cast could turn it negative.
    const std::int64_t stored =
        std::int64_t(std::min<std::uint64_t>(c.localBytes(), std::uint64_t(std::numeric_limits<std::int64_t>::max())));
    m_storedSize->setVisible(offerDownload && c.localBytes() > 0);
    m_storedSize->setText(l10n(u"Gespeicherte Modelldateien: %@", {byteText(stored)}));
    // Files left on disk can be removed even if the model is not ready. With 0 bytes and no ready
    // model, neither the size nor this button appears; with 5000 bytes, both do.
    m_removeModel->setVisible(!c.downloading() && (c.ready() || c.localBytes() > 0));
    m_removeModel->setText(l10n(u"Modell entfernen"));
    m_removeModel->setEnabled(!c.busy());
}

// Sends the typed key to the controller and keeps the token in m_keyTask, so that hiding or
// destroying the view can cancel the check.
void AIModelView::saveKey()
{
    const CancellationToken task;
    m_keyTask = task;
    whenDone(m_controller.checkKey(m_key->text(), true, task), this, [this, task](const QFuture<bool>& checked) {
        // The failure is tested first because result() would throw on a failed future. The field
        // is cleared only after a success that was not cancelled; a rejected key stays there to be
        // corrected.
        if (!failureOf(checked) && checked.result() && !task.isCancelled())
            m_key->clear();
        // Reset after each outcome, so that a later hide does not cancel a finished task.
        m_keyTask.reset();
    });
}

// Checks the stored key, not the one in the field. The result is ignored here, since success and
// errors are read from the controller by refresh().
void AIModelView::verifyKey()
{
    const CancellationToken task;
    m_keyTask = task;
    whenDone(m_controller.verifyStoredAPIKey(task), this, [this](const QFuture<bool>&) { m_keyTask.reset(); });
}

// Also drops a key that was typed but not saved, so no key remains in the field after the removal.
void AIModelView::removeKey()
{
    m_controller.removeAPIKey();
    m_key->clear();
}

void AIModelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is resolved for this widget on each paint and not stored, so a changed appearance
    // shows with the next repaint.
    p.setBrush(Palette::input.resolve(*this));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void AIModelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asks the controller, not this view, to bring its state up to date whenever the panel
    // appears; the view follows through changed.
    m_controller.refresh();
}

void AIModelView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its panel; leaving the panel ends the check and forgets the key.
    if (event->spontaneous())
        return;
    // Cancels without resetting m_keyTask, which the continuation of the check does itself. A
    // cancelled save no longer clears the field, so the line below does it here.
    if (m_keyTask)
        m_keyTask->cancel();
    m_key->clear();
}

} // namespace kavel
