/*
 * Shows one backup beside the store's current data in a modal dialog and, once confirmed, has the
 * store replace everything with the backup. The constructor builds the widgets without texts;
 * applyTexts fills them and builds the backup's card, then refreshCurrent builds the card for the
 * current data, and does so again whenever worklog data change. Both cards come from summary. A
 * successful confirm ends in accept and cancelling in reject, and both pass through done, which
 * ends the data operation begun in the constructor and drops the backup's data.
 */
#include "settings/BackupRestoreView.h"

#include "foundation/core/FreedMemory.h"

#include "calendar/model/CalendarService.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "persistence/BackupError.h"
#include "settings/BackupTexts.h"
#include "settings/WeekdayNames.h"
#include "store/WorklogPropertyGroups.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSaving.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/window/WindowCloseKeys.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

// Holds the store's data-operation flag for as long as it lives.
class BackupRestoreView::DataOperation {
public:
    explicit DataOperation(WorklogStore& store) : m_store(store)
    {
        storeDataOperations(m_store).setDataOperationActive(true);
    }
    ~DataOperation() { storeDataOperations(m_store).setDataOperationActive(false); }
    // A copy would clear the flag on its own destruction while the first object still lived, so
    // there is exactly one owner.
    DataOperation(const DataOperation&) = delete;
    DataOperation& operator=(const DataOperation&) = delete;

private:
    WorklogStore& m_store;
};

namespace {

// Shown when a snapshot stores no working weekdays at all. A stored but empty set is not replaced
// by it.
const std::set<std::int64_t> defaultWorkingWeekdays{2, 3, 4, 5, 6};

QLabel* line(const QString& text, double size, QFont::Weight weight, PaletteColor color, QWidget* parent)
{
    QLabel* label = wrappedTokenLabel(parent, size, weight, color);
    label->setText(text);
    return label;
}

} // namespace

// The data operation starts in the initializer list, before any widget exists, and lasts until
// done or, if that never runs, until destruction. The preview is moved in, so the dialog keeps its
// own backup to show and restore.
BackupRestoreView::BackupRestoreView(WorklogStore& store, BackupPreview preview, QWidget* parent)
    : QDialog(parent), m_store(store), m_preview(std::move(preview)),
      m_dataOperation(std::make_unique<DataOperation>(store))
{
    setObjectName(QStringLiteral("backupRestoreView"));
    closeWithKeys(*this);
    setModal(true);
    setFixedWidth(640);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Palette::panel, std::nullopt, 0, this);
    panel->setObjectName(QStringLiteral("backupPreview"));
    frame->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);
    m_title = wrappedTokenLabel(panel, 24, QFont::Bold, Palette::ink);
    column->addWidget(m_title);
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    m_created = wrappedTokenLabel(panel, 12, QFont::Normal, Palette::muted);
    m_created->setObjectName(QStringLiteral("restoreCreated"));
    m_version = wrappedTokenLabel(panel, 12, QFont::Normal, Palette::muted);
    m_version->setObjectName(QStringLiteral("restoreVersion"));
    header->addWidget(m_created);
    header->addWidget(m_version);
    column->addLayout(header);
    // Stays empty here: the backup's card goes to index 0 and the current data's card behind it,
    // each with stretch 1, so that they share the width equally.
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(20);
    column->addLayout(m_columns);
    m_replaced = wrappedTokenLabel(panel, 13, QFont::DemiBold, Palette::ink);
    column->addWidget(m_replaced);
    m_safety = wrappedTokenLabel(panel, 12, QFont::Normal, Palette::muted);
    column->addWidget(m_safety);
    m_errorLabel = wrappedTokenLabel(panel, 12, QFont::Normal, Palette::danger);
    m_errorLabel->setObjectName(QStringLiteral("restoreError"));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    auto* buttons = new QHBoxLayout;
    m_cancel = new KavelButton(QString(), false, panel);
    m_cancel->setObjectName(QStringLiteral("restoreCancel"));
    m_confirm = new KavelButton(QString(), true, panel);
    m_confirm->setObjectName(QStringLiteral("restoreConfirm"));
    // Return never replaces the data: no button of the dialog is its default, nor does Return
    // click the focused one. Escape cancels.
    for (KavelButton* button : {m_cancel, m_confirm}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setClicksOnReturn(false);
    }
    connect(m_cancel, &KavelButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &KavelButton::clicked, this, &BackupRestoreView::confirm);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // Only the current data's card depends on the store, so a change rebuilds that one and leaves
    // the backup's card alone. Changes to other store properties are ignored.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (isWorklogProperty(property))
            refreshCurrent();
    });
    // The cards' texts are fixed when a card is built, so a new language needs the whole of
    // applyTexts, not just new label texts.
    followLanguage(this, [this] { applyTexts(); });
    // Focus starts on cancelling, so a Space pressed too early closes the dialog instead of
    // replacing the data.
    m_cancel->setFocus();
}

// Defined here because the unique_ptr to DataOperation needs the complete type, which only this
// file has.
BackupRestoreView::~BackupRestoreView() = default;

void BackupRestoreView::done(int result)
{
    // Closed by any way: the data operation is over, and the backup's days, which may be most of
    // what the program holds, go now rather than with the dialog; the summary keeps its counts.
    m_dataOperation.reset();
    // Emits the dialog's finished signals, so directly connected receivers run with the data
    // operation already ended but the snapshot still filled.
    QDialog::done(result);
    // A dialog object therefore serves one showing only: afterwards its document holds an empty
    // snapshot.
    m_preview.document.snapshot = {};
    returnFreedMemory();
}

void BackupRestoreView::applyTexts()
{
    setWindowTitle(l10n(u"Sicherung prüfen"));
    m_title->setText(l10n(u"Sicherung prüfen"));
    const BackupDocument& document = m_preview.document;
    m_created->setText(l10n(u"Erstellt am ") + BackupTexts::created(document.created));
    // The build number alone decides the wording. Build 42 without a version reads "Version –
    // (Build 42)"; without a build number the version is not shown even if there is one.
    m_version->setText(document.buildNumber
                           ? l10n(u"Erstellt mit Version %@ (Build %@)",
                                  {document.appVersion.value_or(QStringLiteral("\u2013")), *document.buildNumber})
                           : l10n(u"Ältere Sicherung ohne gespeicherte Buildnummer"));
    m_replaced->setText(l10n(u"Der gesamte aktuelle Bestand wird ersetzt. Es werden keine Daten zusammengeführt."));
    m_safety->setText(l10n(u"Vorher sichern wir deinen aktuellen Bestand. Falls das nicht möglich ist, wird nichts "
                           u"ersetzt. Kalenderberechtigungen werden nicht übertragen."));
    m_cancel->setText(l10n(u"Abbrechen"));
    m_confirm->setText(l10n(u"Bestand ersetzen und wiederherstellen"));
    // Null on the first run. Later the old card must leave the layout before it is retired, or
    // both would take up room side by side.
    if (m_backupColumn) {
        m_columns->removeWidget(m_backupColumn);
        retire(m_backupColumn);
    }
    m_backupColumn = summary(m_preview, l10n(u"Aus der Sicherung"));
    m_backupColumn->setObjectName(QStringLiteral("restoreBackupColumn"));
    // Index 0 keeps the backup on the left even when the current data's card is still in the row
    // from an earlier run.
    m_columns->insertWidget(0, m_backupColumn, 1);
    refreshCurrent();
}

void BackupRestoreView::refreshCurrent()
{
    if (m_currentColumn) {
        m_columns->removeWidget(m_currentColumn);
        retire(m_currentColumn);
        // Cleared before the attempt below: if that throws, the next call must not remove and
        // retire the same card again.
        m_currentColumn = nullptr;
    }
    try {
        // The current data are turned into a preview as if they were about to be backed up, so
        // that summary can show both sides with the same rows.
        const BackupPreview current = BackupPreview::make(BackupDocument::make(
            storeSaving(m_store).snapshot(),
            storeCalendarIntegration(m_store).calendarService()->selectedCalendarIdentifier(), systemNow()));
        m_currentColumn = summary(current, l10n(u"Aktuell auf diesem Mac"));
        m_currentColumn->setObjectName(QStringLiteral("restoreCurrentColumn"));
        m_columns->addWidget(m_currentColumn, 1);
    } catch (const std::exception&) {
        // Data that would not pass as a backup only lose their column; the restore still works.
    }
}

// Builds a new card and leaves placing it to the caller. Counts and period come from the preview's
// own fields, the other rows from the snapshot.
QWidget* BackupRestoreView::summary(const BackupPreview& preview, const QString& title)
{
    auto* card = new RoundedPanel(Palette::paper, std::nullopt, 12, this);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(8);
    const WorklogSnapshot& snapshot = preview.document.snapshot;
    rows->addWidget(line(title, 12, QFont::DemiBold, Palette::ink, card));
    rows->addWidget(line(preview.countLabel(), 16, QFont::Bold, Palette::ink, card));
    rows->addWidget(line(preview.period, 11, QFont::Normal, Palette::ink, card));
    rows->addWidget(line(l10n(u"Arbeitstage") + QStringLiteral(": ") +
                             weekdayList(snapshot.workingWeekdays.value_or(defaultWorkingWeekdays)),
                         11, QFont::Normal, Palette::ink, card));
    rows->addWidget(line(l10n(u"%@ Vorlagen · Notizen und Kalenderherkunft", {QString::number(preview.templateCount)}),
                         11, QFont::Normal, Palette::ink, card));
    rows->addWidget(line(l10n(u"Arbeitsrahmen %@–%@", {TimelineLogic::format(snapshot.coreStartMinute),
                                                         TimelineLogic::format(snapshot.coreEndMinute)}),
                         11, QFont::Normal, Palette::ink, card));
    const ReminderSettings& reminders = snapshot.reminders;
    rows->addWidget(line(reminders.enabled ? l10n(u"Erinnerungen: alle %@ Min.", {QString::number(reminders.interval)})
                                           : l10n(u"Erinnerungen: ausgeschaltet"),
                         11, QFont::Normal, Palette::ink, card));
    if (reminders.enabled)
        rows->addWidget(line(l10n(u"An ") + weekdayList(reminders.weekdays), 11, QFont::Normal, Palette::ink, card));
    // The cards can differ in length: eight rows with reminders on, seven with them off. The
    // stretch takes up the spare height so the rows stay aligned at the top.
    rows->addStretch(1);
    return card;
}

void BackupRestoreView::confirm()
{
    try {
        // On an exception the dialog stays open and the data operation goes on, so the user can
        // try again or cancel.
        storeBackups(m_store).restore(m_preview.document);
    } catch (const std::exception& error) {
        // The dialog stays with the data as they were; a later attempt replaces the text.
        m_error = BackupTexts::failure(error);
        m_errorLabel->setText(*m_error);
        m_errorLabel->show();
        return;
    }
    // Sent only after a successful restore, and before accept, so directly connected receivers
    // still find the data operation active and the snapshot in place.
    Q_EMIT restored();
    accept();
}

} // namespace kavel
