#include "settings/BackupManagementView.h"

#include "calendar/model/CalendarService.h"
#include "foundation/core/FreedMemory.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "settings/BackupFileLists.h"
#include "settings/BackupRestoreView.h"
#include "settings/BackupRow.h"
#include "settings/BackupTexts.h"
#include "settings/MinuteTimeField.h"
#include "settings/SettingsRows.h"
#include "store/WorklogPropertyGroups.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreStorage.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/export/FileChooser.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/FileDialogs.h"
#include "foundation/core/OwnFolders.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <system_error>

namespace kavel {

namespace {

// The export's file type: none is registered for the extension, so the panel filters on plain
// data and keeps the suggested suffix.
const QString backupContentType = QStringLiteral("application/octet-stream");

// Reads one backup file as the open-for-restore step does: only a regular file, and one whose
// stated size already exceeds the limit is refused before anything is read (BackupService::read).
BackupDocument readBackupFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw BackupError::invalid();
    return BackupService::read(path);
}

// The open panel of the import, refusing what is no regular file as no backup at all.
class RegularFileChooser final : public FileChooser {
public:
    explicit RegularFileChooser(FileChooser& chooser) : m_chooser(chooser) {}
    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override
    {
        return m_chooser.chooseSaveFile(suggestedName, contentType);
    }
    std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) override
    {
        std::optional<QString> path = m_chooser.chooseOpenFile(message, extensions);
        if (path && !QFileInfo(*path).isFile())
            throw BackupError::invalid();
        return path;
    }

private:
    FileChooser& m_chooser;
};

QLabel* heading(SettingsText text, QWidget* parent)
{
    return languageLabel(std::move(text), 14, QFont::DemiBold, Palette::ink, parent);
}

// A list's rows stand in a box of their own, named for the list.
QVBoxLayout* list(const QString& name, QWidget* parent, QVBoxLayout* column)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    column->addWidget(box);
    return rows;
}

void setNote(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

BackupManagementView::BackupManagementView(WorklogStore& store, const SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_store(store), m_services(services)
{
    setObjectName(QStringLiteral("backupManagementView"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(settingsScrollArea(buildContent(), this));

    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (isWorklogProperty(property))
            scheduleSummary();
        else if (property == P::scheduledBackupRevision)
            loadBackups();
        else if (property == P::scheduledBackupWarning || property == P::backupWarning ||
                 property == P::persistenceErrorMessage)
            refreshWarnings();
    });
    followLanguage(this, [this] { applyTexts(); });
    refreshWarnings();
    refreshAutomatic();
    refreshNotes();
    loadBackups();
}

BackupManagementView::~BackupManagementView()
{
    stopReadingLabels();
}

Defaults& BackupManagementView::defaults() const
{
    return m_services.defaults ? *m_services.defaults : Defaults::standard();
}

Date BackupManagementView::now() const
{
    return m_services.now ? m_services.now() : systemNow();
}

QWidget* BackupManagementView::buildContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(17);
    column->addWidget(languageLabel([] { return l10n(u"Daten & Sicherung"); }, 23, QFont::Bold, Palette::ink, content));
    buildSummary(content, *column);
    buildExportImport(content, *column);
    buildAutomaticBackups(content, *column);
    buildDailyBackups(content, *column);
    buildRestoreAndExitBackups(content, *column);
    buildFolderActions(content, *column);
    column->addStretch(1);
    return content;
}

// The current data at a glance.
void BackupManagementView::buildSummary(QWidget* content, QVBoxLayout& column)
{
    auto* summary = new QVBoxLayout;
    summary->setSpacing(4);
    m_counts = wrappedTokenLabel(content, 16, QFont::DemiBold, Palette::ink);
    m_counts->setObjectName(QStringLiteral("backupCurrentCounts"));
    m_period = wrappedTokenLabel(content, 12, QFont::Normal, Palette::muted);
    m_period->setObjectName(QStringLiteral("backupCurrentPeriod"));
    summary->addWidget(m_counts);
    summary->addWidget(m_period);
    column.addLayout(summary);
    column.addWidget(languageLabel(
        [] {
            return l10n(u"Einträge, Notizen, Vorlagen, Arbeitsrahmen, Erinnerungen und Kalenderherkunft gemeinsam "
                        u"sichern.");
        },
        12, QFont::Normal, Palette::muted, content));
}

// Export and import of a backup file, their notes and the outcome of the last one.
void BackupManagementView::buildExportImport(QWidget* content, QVBoxLayout& column)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* exportButton = new KavelButton(QString(), true, content);
    exportButton->setObjectName(QStringLiteral("backupExport"));
    followLanguage(exportButton, [exportButton] { exportButton->setText(l10n(u"Sicherung exportieren …")); });
    connect(exportButton, &KavelButton::clicked, this, &BackupManagementView::exportBackup);
    auto* importButton = new KavelButton(QString(), false, content);
    importButton->setObjectName(QStringLiteral("backupRestore"));
    followLanguage(importButton, [importButton] { importButton->setText(l10n(u"Sicherung importieren …")); });
    connect(importButton, &KavelButton::clicked, this, &BackupManagementView::importBackup);
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    buttons->addStretch(1);
    column.addLayout(buttons);
    column.addWidget(languageLabel(
        [] {
            return l10n(u"Die Datei enthält lesbare persönliche Daten und ist nicht zusätzlich verschlüsselt. Eine "
                        u"externe Kopie schützt auch bei Verlust dieses Macs.");
        },
        11, QFont::Normal, Palette::muted, content));
    column.addWidget(languageLabel(
        [] { return l10n(u"CSV und PDF findest du unter Berichte. Sie sind Auswertungen, keine vollständigen Sicherungen."); },
        11, QFont::Normal, Palette::muted, content));
    m_messageLabel = wrappedTokenLabel(content, 12, QFont::Normal, Palette::ink);
    m_messageLabel->setObjectName(QStringLiteral("backupSuccess"));
    column.addWidget(m_messageLabel);
    m_errorLabel = wrappedTokenLabel(content, 12, QFont::Normal, Palette::danger);
    m_errorLabel->setObjectName(QStringLiteral("backupError"));
    column.addWidget(m_errorLabel);
    column.addWidget(new Divider(content));
}

// The automatic morning and evening backups: the switch, their times and their list.
void BackupManagementView::buildAutomaticBackups(QWidget* content, QVBoxLayout& column)
{
    column.addWidget(heading([] { return l10n(u"Automatische Sicherungen"); }, content));
    m_automatic = new QCheckBox(content);
    m_automatic->setObjectName(QStringLiteral("automaticBackupEnabled"));
    followLanguage(m_automatic, [this] { m_automatic->setText(l10n(u"Morgens und abends automatisch sichern")); });
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) {
        defaults().setBool(WorklogStoreBackups::automaticBackupEnabledKey, on);
        refreshAutomatic();
    });
    column.addWidget(m_automatic);
    buildAutomaticTimes(content);
    column.addWidget(m_automaticTimes);
    m_scheduledWarning = wrappedTokenLabel(content, 11, QFont::Normal, Palette::danger);
    m_scheduledWarning->setObjectName(QStringLiteral("scheduledBackupWarning"));
    column.addWidget(m_scheduledWarning);
    m_scheduledList = list(QStringLiteral("scheduledBackups"), content, &column);
}

// The morning and evening times of the automatic backups, and what they keep.
void BackupManagementView::buildAutomaticTimes(QWidget* content)
{
    m_automaticTimes = new QWidget(content);
    auto* times = new QVBoxLayout(m_automaticTimes);
    times->setContentsMargins(0, 0, 0, 0);
    times->setSpacing(8);
    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft);
    const auto timeField = [this, fields](const QString& name, SettingsText title, const QString& key) {
        auto* field = new MinuteTimeField(m_automaticTimes);
        field->setObjectName(name);
        QLabel* label = languageLabel(std::move(title), 12, QFont::Normal, Palette::ink, m_automaticTimes);
        label->setBuddy(field);
        followLanguage(field, [field, label] { field->setAccessibleName(label->text()); });
        // Only the user's edit is stored; showing a stored value out of range writes nothing.
        connect(field, &MinuteTimeField::minutesEdited, this, [this, key](qint64 minutes) {
            defaults().setInteger(key, minutes);
        });
        fields->addRow(label, field);
        return field;
    };
    m_morning = timeField(
        QStringLiteral("automaticBackupMorning"), [] { return l10n(u"Morgens"); },
        WorklogStoreBackups::automaticBackupMorningKey);
    m_evening = timeField(
        QStringLiteral("automaticBackupEvening"), [] { return l10n(u"Abends"); },
        WorklogStoreBackups::automaticBackupEveningKey);
    times->addLayout(fields);
    times->addWidget(languageLabel(
        [] {
            return l10n(u"Sichert gespeicherte Daten, solange die App läuft. Nach dem Start oder Aufwachen wird der "
                        u"zuletzt fällige Zeitpunkt von heute nachgeholt. Die letzten 28 geplanten Sicherungen "
                        u"bleiben erhalten.");
        },
        11, QFont::Normal, Palette::muted, m_automaticTimes));
}

// The states of the day before its first saved change.
void BackupManagementView::buildDailyBackups(QWidget* content, QVBoxLayout& column)
{
    column.addWidget(heading([] { return l10n(u"Tagesstände vor Änderungen"); }, content));
    column.addWidget(languageLabel(
        [] {
            return l10n(u"Vor der ersten gespeicherten Änderung des Tages. Die letzten sieben Tagesstände bleiben "
                        u"erhalten.");
        },
        11, QFont::Normal, Palette::muted, content));
    m_latestDaily = wrappedTokenLabel(content, 12, QFont::Normal, Palette::ink);
    m_latestDaily->setObjectName(QStringLiteral("latestDailyBackup"));
    column.addWidget(m_latestDaily);
    m_noDaily = wrappedTokenLabel(content, 12, QFont::Normal, Palette::muted);
    m_noDaily->setObjectName(QStringLiteral("noDailyBackup"));
    column.addWidget(m_noDaily);
    m_dailyList = list(QStringLiteral("dailyBackups"), content, &column);
}

// The copies made before restores and at quitting, each list under its heading.
void BackupManagementView::buildRestoreAndExitBackups(QWidget* content, QVBoxLayout& column)
{
    m_safety = new QWidget(content);
    auto* safety = new QVBoxLayout(m_safety);
    safety->setContentsMargins(0, 0, 0, 0);
    safety->setSpacing(10);
    safety->addWidget(heading([] { return l10n(u"Vor Wiederherstellungen"); }, m_safety));
    m_safetyList = list(QStringLiteral("safetyBackups"), m_safety, safety);
    column.addWidget(m_safety);

    // What quitting kept of changes that could not be saved; its banner sends the user here.
    m_exit = new QWidget(content);
    auto* exit = new QVBoxLayout(m_exit);
    exit->setContentsMargins(0, 0, 0, 0);
    exit->setSpacing(10);
    exit->addWidget(heading([] { return l10n(u"Beim Beenden"); }, m_exit));
    m_exitList = list(QStringLiteral("exitBackups"), m_exit, exit);
    column.addWidget(m_exit);
}

// The backup folder, the store's backup warning and retrying a failed save.
void BackupManagementView::buildFolderActions(QWidget* content, QVBoxLayout& column)
{
    m_folder = new KavelButton(QString(), false, content);
    m_folder->setObjectName(QStringLiteral("showBackupFolder"));
    followLanguage(m_folder, [this] { m_folder->setText(l10n(u"Sicherungsordner zeigen")); });
    connect(m_folder, &KavelButton::clicked, this, &BackupManagementView::showFolder);
    m_folder->setEnabled(storeStorage(m_store).backup() != nullptr);
    column.addWidget(m_folder, 0, Qt::AlignLeft);
    m_backupWarning = wrappedTokenLabel(content, 11, QFont::Normal, Palette::danger);
    m_backupWarning->setObjectName(QStringLiteral("backupWarning"));
    column.addWidget(m_backupWarning);
    m_retry = new KavelButton(QString(), false, content);
    m_retry->setObjectName(QStringLiteral("retryPersistence"));
    followLanguage(m_retry, [this] { m_retry->setText(l10n(u"Speichern erneut versuchen")); });
    connect(m_retry, &KavelButton::clicked, this, [this] { storeSaving(m_store).retryPersistence(); });
    column.addWidget(m_retry, 0, Qt::AlignLeft);
}

void BackupManagementView::applyTexts()
{
    refreshSummary();
    refreshLabels();
}

void BackupManagementView::scheduleSummary()
{
    // A burst of changes (a restore announces many) makes one summary.
    if (std::exchange(m_summaryPending, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        m_summaryPending = false;
        refreshSummary();
    }, Qt::QueuedConnection);
}

void BackupManagementView::refreshSummary()
{
    // Only counts and two dates are shown: they are read from the store's days, with no copy of
    // the log and no check of it as a backup, which an export makes when it is asked for.
    const DaysSummary current =
        DaysSummary::of(m_store.days(), QString::fromUtf8(m_store.calendar().timeZone().id()));
    m_counts->setText(current.countLabel());
    m_period->setText(current.period);
}

void BackupManagementView::refreshWarnings()
{
    setNote(m_scheduledWarning, storeBanners(m_store).scheduledBackupWarning());
    setNote(m_backupWarning, storeBanners(m_store).backupWarning());
    m_retry->setVisible(storeBanners(m_store).persistenceErrorMessage().has_value() &&
                        storeBanners(m_store).persistenceRetryOffered());
}

void BackupManagementView::refreshAutomatic()
{
    const Defaults& d = defaults();
    const bool on = d.boolValue(WorklogStoreBackups::automaticBackupEnabledKey).value_or(false);
    {
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(on);
    }
    m_automaticTimes->setVisible(on);
    m_morning->setMinutes(d.integerValue(WorklogStoreBackups::automaticBackupMorningKey).value_or(480));
    m_evening->setMinutes(d.integerValue(WorklogStoreBackups::automaticBackupEveningKey).value_or(1080));
}

void BackupManagementView::refreshNotes()
{
    setNote(m_messageLabel, m_message);
    setNote(m_errorLabel, m_error);
}

void BackupManagementView::startAction()
{
    m_error.reset();
    m_message.reset();
    refreshNotes();
}

void BackupManagementView::fail(const QString& text)
{
    m_error = text;
    m_message.reset();
    refreshNotes();
}

BackupRestoreView* BackupManagementView::restoreView() const
{
    return m_restoreView;
}

QString BackupManagementView::label(const QString& path) const
{
    const QString name = QFileInfo(path).fileName();
    const auto found = m_backupTimes.find(path);
    if (found == m_backupTimes.end())
        return name;
    // Rendered here, so that a change of the language reaches every row.
    return found->second ? BackupTexts::created(*found->second) + BackupFileLists::suffix(name)
                         : l10n(u"Nicht lesbare Sicherung · ") + name;
}

void BackupManagementView::loadBackups()
{
    const std::shared_ptr<WorklogBackup>& backup = storeStorage(m_store).backup();
    QStringList listed;
    if (backup) {
        try {
            listed = backup->available();
        } catch (const std::exception& error) {
            // The lists and their labels stay as they were.
            fail(BackupTexts::failure(error));
            return;
        }
    }
    m_backups = listed;
    m_backupTimes.clear();
    stopReadingLabels();
    rebuildLists();
    if (!backup || m_backups.isEmpty())
        return;
    QThreadPool* pool = m_services.labelReaders ? m_services.labelReaders : QThreadPool::globalInstance();
    // One task reads the labels one after another, newest first, each arriving as it is read: a
    // label takes a file's first and last bytes, but a file of another shape is read whole, which
    // takes several times its size while it lasts; and the pool's other work (days loaded later,
    // statistics, the pruning's checks, even painting) keeps its threads however many backups
    // there are.
    using Label = std::pair<QString, std::optional<Date>>;
    auto* reading = new QFutureWatcher<Label>(this);
    m_labelReading = reading;
    connect(reading, &QFutureWatcherBase::resultReadyAt, this, [this, reading](int index) {
        Label label = reading->resultAt(index);
        m_backupTimes[label.first] = std::move(label.second);
        refreshLabel(label.first);
    });
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
        if (m_labelReading == reading)
            m_labelReading = nullptr;
        reading->deleteLater();
        // The labels may have read whole backups; what they built and dropped goes back to the system.
        returnFreedMemory();
    });
    reading->setFuture(QtConcurrent::run(pool, [backup, paths = m_backups](QPromise<Label>& promise) {
        for (const QString& path : paths) {
            if (promise.isCanceled())
                return;
            // The time is written, with the catalogue's suffix, on the window's thread, so that it
            // follows the language.
            promise.addResult(Label{path, backup->created(path)});
        }
    }));
}

void BackupManagementView::stopReadingLabels()
{
    // Labels of an earlier listing are dropped; its task ends after the file it is reading.
    if (QFutureWatcherBase* reading = std::exchange(m_labelReading, nullptr)) {
        reading->disconnect(this);
        reading->cancel();
        reading->deleteLater();
    }
}

void BackupManagementView::rebuildLists()
{
    for (auto& entry : m_rows) {
        entry.second->parentWidget()->layout()->removeWidget(entry.second);
        retire(entry.second);
    }
    m_rows.clear();
    const auto fill = [this](QVBoxLayout* rows, const QStringList& paths) {
        for (const QString& path : paths) {
            auto* row = new BackupRow(path, rows->parentWidget());
            row->setObjectName(QStringLiteral("backupRow-") + QFileInfo(path).fileName());
            connect(row, &BackupRow::clicked, this, [this, path] { openBackup(path); });
            rows->addWidget(row);
            m_rows[path] = row;
        }
    };
    fill(m_scheduledList, BackupFileLists::scheduled(m_backups));
    fill(m_dailyList, BackupFileLists::daily(m_backups));
    const QStringList safety = BackupFileLists::safety(m_backups);
    fill(m_safetyList, safety);
    m_safety->setVisible(!safety.isEmpty());
    const QStringList exit = BackupFileLists::exit(m_backups);
    fill(m_exitList, exit);
    m_exit->setVisible(!exit.isEmpty());
    refreshLabels();
}

void BackupManagementView::refreshLabels()
{
    for (const auto& [path, row] : m_rows)
        row->setLabel(label(path));
    const QStringList daily = BackupFileLists::daily(m_backups);
    m_noDaily->setText(l10n(u"Noch keine automatische Sicherung vorhanden."));
    m_noDaily->setVisible(daily.isEmpty());
    refreshLatestDaily(daily);
}

void BackupManagementView::refreshLabel(const QString& path)
{
    // One label arrived: only its row, and the latest daily copy where it names that file, are
    // written again, so that a folder of many backups costs each label once.
    if (const auto row = m_rows.find(path); row != m_rows.end())
        row->second->setLabel(label(path));
    const QStringList daily = BackupFileLists::daily(m_backups);
    if (!daily.isEmpty() && daily.constFirst() == path)
        refreshLatestDaily(daily);
}

void BackupManagementView::refreshLatestDaily(const QStringList& daily)
{
    m_latestDaily->setText(daily.isEmpty() ? QString() : l10n(u"Zuletzt: ") + label(daily.constFirst()));
    m_latestDaily->setVisible(!daily.isEmpty());
}

void BackupManagementView::exportBackup()
{
    startAction();
    if (const auto& commit = storeEditors(m_store).commitActiveEditor())
        commit();
    storeSaving(m_store).flushPersistence();
    QByteArray encoded;
    try {
        encoded = BackupService::encode(BackupDocument::make(
            storeSaving(m_store).snapshot(),
            storeCalendarIntegration(m_store).calendarService()->selectedCalendarIdentifier(), now()));
    } catch (const std::exception& error) {
        fail(BackupTexts::failure(error));
        return;
    }
    const QString name =
        QStringLiteral("KavelWorklog-Backup-") + BackupService::dayText(now()) + u'.' + BackupService::fileExtension;
    FileDialogChooser platform(window());
    FileChooser& chooser = m_services.files ? *m_services.files : platform;
    const std::optional<QString> path = chooser.chooseSaveFile(name, backupContentType);
    if (path) {
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit()) {
            fail(file.errorString());
            return;
        }
        m_message = l10n(u"Sicherung gespeichert: ") + QFileInfo(*path).fileName();
        refreshNotes();
    }
    loadBackups();
}

void BackupManagementView::importBackup()
{
    startAction();
    FileDialogChooser platform(window());
    RegularFileChooser chooser(m_services.files ? *m_services.files : platform);
    std::optional<FileDialogs::ChosenBackup> chosen;
    try {
        chosen = FileDialogs::openBackup(chooser);
    } catch (const std::exception& error) {
        fail(BackupTexts::failure(error));
        returnFreedMemory();
        return;
    }
    if (chosen)
        present(std::move(chosen->document), chosen->path);
}

void BackupManagementView::openBackup(const QString& path)
{
    startAction();
    BackupDocument document;
    try {
        document = readBackupFile(path);
    } catch (const std::exception& error) {
        fail(BackupTexts::failure(error));
        returnFreedMemory();
        return;
    }
    present(std::move(document), path);
}

void BackupManagementView::present(BackupDocument document, const QString& path)
{
    // A copy of the store names no calendar: restoring it keeps the one chosen now.
    if (BackupService::isStoreCopy(path))
        document.calendarIdentifier = storeCalendarIntegration(m_store).calendarService()->selectedCalendarIdentifier();
    std::optional<BackupPreview> preview;
    try {
        // A backup of a newer build is refused here, before any dialog shows.
        preview = BackupPreview::make(document);
    } catch (const std::exception& error) {
        fail(BackupTexts::failure(error));
    }
    // Only the preview keeps the backup from here on; what the reading built and dropped, a
    // refused backup of tens of megabytes among it, goes back to the system.
    document = {};
    if (!preview || m_restoreView) {
        preview.reset();
        returnFreedMemory();
        return;
    }
    auto* view = new BackupRestoreView(m_store, std::move(*preview), this);
    m_restoreView = view;
    connect(view, &BackupRestoreView::restored, this, [this] {
        m_message = l10n(u"Die Sicherung wurde wiederhergestellt.");
        m_error.reset();
        refreshNotes();
        loadBackups();
    });
    connect(view, &QDialog::finished, this, [this, view] {
        if (m_restoreView == view)
            m_restoreView = nullptr;
        view->deleteLater();
    });
    view->open();
}

void BackupManagementView::showFolder()
{
    startAction();
    const std::shared_ptr<WorklogBackup>& backup = storeStorage(m_store).backup();
    if (!backup)
        return;
    const QString folder = backup->directory();
    if (const std::error_code ec = makeOwnFolders(folder)) {
        fail(folder + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message()));
        return;
    }
    if (m_services.openFolder)
        m_services.openFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace kavel
