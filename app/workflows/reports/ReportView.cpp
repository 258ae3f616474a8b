/*
 * Drives the report overlay from a small set of choices: preferences, two custom dates and an
 * optional fixed week. A control's handler changes the choices and leads to refresh, which
 * computes the report anew and writes every control back from the members, so the widgets hold no
 * state of their own. Store changes take the same path, while a language change rebuilds the
 * widgets first. Exports run in stages off the GUI thread with m_exporting set from start to
 * finish, which locks the buttons and closing until exportFinished clears it.
 */
#include "workflows/reports/ReportView.h"

#include "workflows/reports/ReportDayList.h"
#include "workflows/reports/ReportProjects.h"
#include "workflows/reports/SavedReportFileView.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "persistence/BackupError.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/DateFields.h"
#include "ui/controls/FittingLabel.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/export/BackgroundExport.h"
#include "ui/export/ExportProgress.h"
#include "ui/export/FileChooser.h"
#include "ui/export/ReportFileExport.h"
#include "ui/export/ReportRenderingError.h"
#include "ui/palette/Palette.h"
#include "ui/window/WindowCloseKeys.h"
#include "workflows/model/AIAvailability.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

namespace {

// Empties a layout whose items may hold widgets. takeAt passes ownership of the item but not of
// its widget, so both are disposed of separately. Unparenting takes the old widget out of the tree
// at once, although deleteLater destroys it only later; otherwise a lookup by object name such as
// reportWorked could still find the outgoing figure beside the new one.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

ReportView::ReportView(WorklogStore& store, Date now, std::optional<WeekReportContext> weekContext, AIReportHooks ai,
                       QWidget* parent)
    : ReportView(store, now, std::move(weekContext), std::make_shared<FileDialogChooser>(parent), openWithXdgOpen,
                 std::move(ai), parent)
{
}

// Settles the choices before it observes the store and builds, because build ends in a refresh
// that already renders from m_preferences. Without an exporter of its own the view uses a plain
// ReportExporter. Both custom dates start on the store's selected day.
ReportView::ReportView(WorklogStore& store, Date now, std::optional<WeekReportContext> weekContext,
                       std::shared_ptr<FileChooser> chooser, DefaultAppOpener opener, AIReportHooks ai, QWidget* parent,
                       std::shared_ptr<const ReportExporting> exporter)
    : OverlayHost(parent), m_store(store), m_now(now), m_weekContext(std::move(weekContext)),
      m_chooser(std::move(chooser)), m_opener(std::move(opener)),
      m_exporter(exporter ? std::move(exporter) : std::make_shared<const ReportExporter>()), m_ai(std::move(ai)),
      m_customStart(storeSelection(store).selectedDate()), m_customEnd(storeSelection(store).selectedDate())
{
    // Dropping hooks that are not offered leaves one state to test later: offered() decides about
    // the button, and availability is dereferenced only where it was true.
    if (!m_ai.offered())
        m_ai = {};
    else
        connect(m_ai.availability, &AIAvailability::changed, this, &ReportView::refreshAIButton);
    setObjectName(QStringLiteral("reportHost"));
    // The baseline that projectsChanged compares against when the log's days change.
    m_projectKeys = reportProjectKeys(store);
    // The week report starts from its context alone: the week range, no project filter and the
    // notes choice handed over. The stored preferences are neither read nor written on this path.
    if (m_weekContext) {
        m_preferences = ReportPreferences{ReportRange::week, QString(), m_weekContext->includeNotes};
    } else {
        m_preferences = storeReports(store).reportPreferences();
        // A project no entry names any more falls back to all projects.
        if (!m_preferences.projectID.isEmpty() && !m_projectKeys.contains(m_preferences.projectID))
            m_preferences.projectID.clear();
        storeReports(store).setReportPreferences(m_preferences);
    }
    // Changed days can add or remove projects, so the filter is checked before the render that
    // uses it. The other listed properties move the period or the computed times but leave the
    // project list alone. A property not listed here causes no render.
    observeStore(store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (property == P::days) {
            projectsChanged();
            refresh();
        } else if (property == P::calendar || property == P::selectedDate || property == P::coreStartMinute ||
                   property == P::coreEndMinute || property == P::workSchedules || property == P::dayWorkOverrides ||
                   property == P::workingWeekdays) {
            refresh();
        }
    });
    // Captions are translated when their widgets are made, so a new language needs new widgets.
    // The choices, dates and any export error live in members and carry over.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { build(); });
    build();
}

// The sheets belong to the window and could outlive this view. Their finished handlers use its
// members, so they are disconnected before the sheets are deleted; a sheet the window has already
// destroyed reads as null here and is skipped.
ReportView::~ReportView()
{
    for (QDialog* sheet : {m_sheet.data(), m_aiSheet.data()}) {
        if (sheet) {
            sheet->disconnect(this);
            delete sheet;
        }
    }
}

SavedReportFileView* ReportView::savedFileView() const
{
    return m_sheet ? m_sheet->findChild<SavedReportFileView*>() : nullptr;
}

// Computes the report afresh on each call from the current choices. The week report is anchored to
// the start of its week, the ordinary one to the store's selected day, so choosing another day
// there moves the period. m_now stays the moment passed at construction.
WorklogReport ReportView::selectedReport() const
{
    const Date reference = m_weekContext ? m_weekContext->week.start : storeSelection(m_store).selectedDate();
    return storeReports(m_store).report(m_preferences, reference, m_customStart, m_customEnd, m_now);
}

// Gates copying, exporting and the AI report. refresh still renders when this is false, but shows
// the range error and disables those buttons.
bool ReportView::validRange() const
{
    return m_preferences.isValidRange(m_customStart, m_customEnd, m_store.calendar());
}

// The common way for the range, project and notes controls to take effect: compare, adopt, store,
// render. Equal preferences return early, so nothing is stored or rendered for a choice that
// changes nothing.
void ReportView::setPreferences(ReportPreferences preferences)
{
    if (preferences == m_preferences)
        return;
    // Has to be worked out before m_preferences is overwritten. Only the step into the custom
    // range resets its dates: going from week to custom with 12 May selected gives 12 May to 12
    // May, while a later change of project within the custom range keeps the dates picked by then.
    const bool toCustom = preferences.range == ReportRange::custom && m_preferences.range != ReportRange::custom;
    m_preferences = std::move(preferences);
    if (toCustom) {
        m_customStart = storeSelection(m_store).selectedDate();
        m_customEnd = storeSelection(m_store).selectedDate();
    }
    // The week report never changes the stored choices.
    if (!m_weekContext)
        storeReports(m_store).setReportPreferences(m_preferences);
    refresh();
}

// Drops a project filter whose project has vanished from the log, which would otherwise keep
// filtering by something the picker no longer offers. The comparison includes order, so a mere
// reordering also updates m_projectKeys, but the filter is cleared only if its key is really gone.
void ReportView::projectsChanged()
{
    const QStringList keys = reportProjectKeys(m_store);
    if (keys == m_projectKeys)
        return;
    m_projectKeys = keys;
    if (!m_preferences.projectID.isEmpty() && !keys.contains(m_preferences.projectID)) {
        ReportPreferences changed = m_preferences;
        changed.projectID.clear();
        setPreferences(changed);
    }
}

// Puts the exporter's text form on the clipboard, which takes ownership of the mime data. A
// successful copy also clears the message of an earlier failed export, and the refresh takes it
// off the screen.
void ReportView::copyText()
{
    auto* mime = new QMimeData;
    mime->setText(m_exporter->text(selectedReport()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(mime);
    m_exportError.reset();
    refresh();
}

// Runs render, file panel and write as a chain in which each stage starts from the completion of
// the one before. Each way out passes through exportFinished, which alone ends the exporting
// state; a new exit that skipped it would leave the buttons and the close control disabled.
void ReportView::exportReport(const WorklogReport& report, ReportFileFormat format)
{
    // A second export is refused while one runs, since both would share m_exporting and the first
    // to finish would unlock the view too early.
    if (m_exporting)
        return;
    m_exportError.reset();
    setExporting(true);
    // Read once on the GUI thread, so the suggested name and the saved file's practice mark agree
    // even if the mode changes while the export runs.
    const bool practice = storePractice(m_store).isPracticeMode();
    // A report of years takes seconds to render and to write: both run off the GUI thread, on
    // copies of their own, between them the panel, which comes only once the document exists.
    auto bytes = std::make_shared<QByteArray>();
    // The work fills the shared buffer and the completion reads it afterwards, so the two never
    // use it at once. The report, format and exporter are captured by value and stay valid
    // whatever the view shows meanwhile.
    runExportWork(
        *this,
        [bytes, report, format, exporter = m_exporter] {
            *bytes = ReportFileExport::render(report, format, *exporter);
        },
        [this, bytes, format, practice](const std::exception_ptr& failure) {
            if (failure)
                return exportFinished(std::nullopt, failure);
            // The bar rests while the panel waits for an answer, as no work is going on.
            // m_exporting stays set, so the buttons remain disabled.
            m_exportProgress->hide();
            const std::optional<QString> path =
                m_chooser->chooseSaveFile(ReportFileExport::suggestedName(format, practice), contentType(format));
            // A dismissed panel is neither a failure nor a result: both arguments are empty, so no
            // message and no preview appear and the controls are simply released.
            if (!path)
                return exportFinished(std::nullopt, nullptr);
            m_exportProgress->show();
            auto saved = std::make_shared<std::optional<SavedReportFile>>();
            runExportWork(
                *this,
                [saved, bytes, path = *path, format, practice] {
                    // The file is read back after writing, so the preview shows what stands on
                    // disk rather than the buffer in memory. An exception from either step reaches
                    // the completion as its failure.
                    ReportFileExport::writeAtomically(path, *bytes);
                    *saved = ReportFileExport::readBack(QUrl::fromLocalFile(path), format, practice);
                },
                [this, saved](const std::exception_ptr& written) { exportFinished(std::move(*saved), written); });
        });
}

// Ends an export in one of three ways: a failure becomes the error text, a saved file opens the
// preview, and neither means the user cancelled. The flag is cleared directly rather than through
// setExporting, so one refresh at the end shows the released controls together with the outcome.
void ReportView::exportFinished(std::optional<SavedReportFile> saved, const std::exception_ptr& failure)
{
    m_exporting = false;
    if (failure) {
        m_exportError = l10n(u"The report could not be saved or displayed: ") + describeExportError(failure);
    } else if (saved) {
        // Has to be set before showExportedFile, which dereferences it to build the preview.
        m_exportedFile = std::move(saved);
        showExportedFile();
    }
    refresh();
}

void ReportView::setExporting(bool exporting)
{
    m_exporting = exporting;
    refresh();
}

// Asks the store to take the report down instead of closing the widget itself. The overlay's close
// control and the week report's back button both come here, so the wait for a running export holds
// for either.
void ReportView::requestClose()
{
    // The file being written is finished first.
    if (!m_exporting)
        storeSheets(m_store).setReportPresented(false);
}

// Shows m_exportedFile in a window-modal sheet, replacing one still open. The file must be set on
// entry; it is reset when the sheet finishes, so exportedFile() has a value only as long as its
// preview is up.
void ReportView::showExportedFile()
{
    if (QDialog* old = m_sheet) {
        // The old sheet's end must not clear the file just saved.
        old->disconnect(this);
        m_sheet = nullptr;
        delete old;
    }
    m_sheet = new QDialog(window());
    m_sheet->setObjectName(QStringLiteral("savedReportSheet"));
    closeWithKeys(*m_sheet);
    m_sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new SavedReportFileView(*m_exportedFile, m_opener, m_sheet);
    layout->addWidget(view);
    QDialog* sheet = m_sheet;
    // The callback holds a plain pointer, which suffices because the view that keeps it is a child
    // of this sheet. Closing the dialog this way ends in the finished handler below, as the close
    // keys do.
    view->setDismiss([sheet] { sheet->close(); });
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_exportedFile.reset();
        if (m_sheet) {
            // deleteLater, because this runs inside a signal of the very dialog being removed.
            m_sheet->deleteLater();
            m_sheet = nullptr;
        }
    });
    m_sheet->resize(760, 620);
    m_sheet->open();
}

// Opens the AI sheet on a report computed at the moment of the press. The guard repeats the
// conditions that disable the button, since this method is public and can be called without it,
// and adds that no sheet may be open yet.
void ReportView::openAIReport()
{
    // The button stands still while its press runs; a second sheet would hide the first.
    if (!m_ai.offered() || m_aiSheet || !validRange() || !m_ai.availability->canOpenFeatures() ||
        m_ai.availability->busy())
        return;
    // The hook may decline with null, and then nothing has changed. m_aiSheet is set only for a
    // real sheet, as aiPresented() reads it.
    QDialog* sheet = m_ai.sheet(m_store, selectedReport(), m_now, window());
    if (!sheet)
        return;
    m_aiSheet = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        sheet->deleteLater();
        m_aiSheet = nullptr;
        refreshAIButton();
    });
    sheet->open();
    refreshAIButton();
}

// Kept apart from refresh so that a change in availability updates one button without computing
// the report again. m_aiButton exists only if the hooks are offered, so the null check also covers
// the availability pointer used below.
void ReportView::refreshAIButton()
{
    if (!m_aiButton)
        return;
    const AIAvailability& ai = *m_ai.availability;
    m_aiButton->setEnabled(validRange() && ai.canOpenFeatures() && !ai.busy() && !m_exporting);
    m_aiButton->setToolTip(ai.availabilityHint());
}

// Makes the title row. The week report gets no range box, and m_range is reset to null so that
// refresh leaves it out.
QWidget* ReportView::header()
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_period = overlayLabel(QString(), 21, QFont::DemiBold);
    m_period->setObjectName(QStringLiteral("reportPeriod"));
    layout->addWidget(m_period);
    layout->addStretch(1);
    m_range = nullptr;
    if (!m_weekContext) {
        m_range = new QComboBox;
        m_range->setObjectName(QStringLiteral("reportRange"));
        m_range->setAccessibleName(l10n(u"Zeitraum"));
        m_range->setFixedWidth(190);
        // The order of these entries must match allReportRanges, because the handler uses the
        // index directly and refresh searches that array for the index to show.
        m_range->addItem(l10nIn(u"day", u"Tag"));
        m_range->addItem(l10n(u"Woche"));
        m_range->addItem(l10n(u"Monat"));
        m_range->addItem(l10n(u"Eigener Zeitraum"));
        connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
            // refresh sets the index itself, and m_updating keeps that from looking like a user's
            // choice. An index of -1 means no selection and must not reach the array.
            if (m_updating || index < 0)
                return;
            ReportPreferences changed = m_preferences;
            changed.range = allReportRanges[std::size_t(index)];
            setPreferences(changed);
        });
        layout->addWidget(m_range);
    }
    return row;
}

// Makes the two date fields and the range message. The row is built for every range, and refresh
// shows it only for the custom one, so the pickers can be used there without a null check.
QWidget* ReportView::customRange()
{
    m_customRow = new QWidget;
    m_customRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(m_customRow);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    const auto picker = [row](const QString& label, const QString& name) {
        QLabel* caption = overlayLabel(label, 12);
        row->addWidget(caption);
        auto* edit = new DateField;
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        // The caption names the field for a screen reader.
        caption->setBuddy(edit);
        row->addWidget(edit);
        return edit;
    };
    m_startPicker = picker(l10n(u"Von"), QStringLiteral("reportCustomStart"));
    m_endPicker = picker(l10n(u"Bis einschließlich"), QStringLiteral("reportCustomEnd"));
    row->addStretch(1);
    column->addLayout(row);
    const auto changed = [this] {
        if (m_updating)
            return;
        // Either picker's change reads both fields. The stored values are starts of day in the
        // store's calendar, so an end of 5 May is held as the beginning of that day, although its
        // caption counts the day in.
        m_customStart = m_store.calendar().startOfDay(m_startPicker->date());
        m_customEnd = m_store.calendar().startOfDay(m_endPicker->date());
        // Held arrow keys step the dates faster than a long period renders: one render for
        // every step that came in meanwhile.
        scheduleRefresh();
    };
    connect(m_startPicker, &QDateEdit::dateChanged, this, changed);
    connect(m_endPicker, &QDateEdit::dateChanged, this, changed);
    m_rangeError =
        overlayLabel(l10n(u"Das Startdatum muss vor oder am Enddatum liegen."), 12, QFont::Normal, Palette::danger);
    m_rangeError->setObjectName(QStringLiteral("reportRangeError"));
    column->addWidget(m_rangeError);
    return m_customRow;
}

// The project box is left empty here; refresh fills it from the log. The handlers copy
// m_preferences, change one field and pass the copy on, which lets setPreferences compare old with
// new.
QWidget* ReportView::filters()
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* projectTitle = overlayLabel(l10n(u"Projekt"), 12);
    layout->addWidget(projectTitle);
    m_project = new QComboBox;
    projectTitle->setBuddy(m_project);
    m_project->setObjectName(QStringLiteral("reportProject"));
    m_project->setMaximumWidth(300);
    m_project->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_project, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_updating || index < 0)
            return;
        ReportPreferences changed = m_preferences;
        changed.projectID = m_project->itemData(index).toString();
        setPreferences(changed);
    });
    layout->addWidget(m_project);
    layout->addSpacing(16);
    m_notes = new QCheckBox(l10n(u"Notizen einschließen"));
    m_notes->setObjectName(QStringLiteral("reportIncludeNotes"));
    connect(m_notes, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        ReportPreferences changed = m_preferences;
        changed.includeNotes = on;
        setPreferences(changed);
    });
    layout->addWidget(m_notes);
    layout->addStretch(1);
    return row;
}

// Makes the footer. The copy, CSV and PDF buttons are collected in m_actionButtons, which refresh
// switches together; the AI button stays out of that list because its state also depends on
// availability.
QWidget* ReportView::actions()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_weekContext) {
        auto* back = new QPushButton(l10n(u"Zurück zur Wochenprüfung"));
        back->setFlat(true);
        back->setObjectName(QStringLiteral("weekReportBack"));
        connect(back, &QAbstractButton::clicked, this, [this] { requestClose(); });
        layout->addWidget(back, 0, Qt::AlignLeft);
        m_backButton = back;
    } else {
        m_backButton = nullptr;
    }
    m_errorLabel = overlayLabel(QString(), 11, QFont::Normal, Palette::danger);
    m_errorLabel->setObjectName(QStringLiteral("reportExportError"));
    wrapWords(*m_errorLabel);
    layout->addWidget(m_errorLabel);
    // A long report takes seconds: the view says it works.
    m_exportProgress = exportProgress(QStringLiteral("reportExportProgress"));
    layout->addWidget(m_exportProgress);
    auto* row = new QHBoxLayout;
    row->addWidget(overlayLabel(l10n(u"Auswertung · keine vollständige Sicherung"), 10, QFont::Normal, Palette::muted));
    row->addStretch(1);
    // A rebuild after a language change would otherwise leave pointers to the previous footer's
    // buttons in the list.
    m_actionButtons.clear();
    const auto button = [&](const QString& text, const QString& name, bool prominent, auto action) {
        auto* b = new KavelButton(text, prominent);
        b->setObjectName(name);
        connect(b, &QAbstractButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    m_aiButton = m_ai.offered()
                     ? button(l10n(u"KI-Bericht"), QStringLiteral("aiReportOpen"), false, [this] { openAIReport(); })
                     : nullptr;
    const auto reportButton = [&](const QString& text, const QString& name, bool prominent, auto action) {
        m_actionButtons << button(text, name, prominent, action);
    };
    reportButton(l10n(u"Text kopieren"), QStringLiteral("reportCopyText"), false, [this] { copyText(); });
    reportButton(l10n(u"CSV"), QStringLiteral("reportExportCSV"), false,
                 [this] { exportReport(selectedReport(), ReportFileFormat::csv); });
    reportButton(l10n(u"PDF"), QStringLiteral("reportExportPDF"), true,
                 [this] { exportReport(selectedReport(), ReportFileFormat::pdf); });
    layout->addLayout(row);
    return column;
}

// Creates all widgets anew and assigns the member pointers, then lets refresh fill them. That call
// has to come last, as it uses the pointers set by header, customRange, filters and actions, and
// the overlay itself.
void ReportView::build()
{
    QWidget* head = header();
    QWidget* custom = customRange();
    QWidget* filter = filters();
    m_body = new QWidget;
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(14);
    // The totals have a widget and layout of their own, so refresh can empty m_bodyLayout
    // completely while the day list below it stays in place.
    auto* totals = new QWidget;
    m_bodyLayout = new QVBoxLayout(totals);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(14);
    bodyColumn->addWidget(totals);
    m_dayList = new ReportDayList;
    m_dayList->setObjectName(QStringLiteral("reportDayList"));
    bodyColumn->addWidget(m_dayList);
    auto* overlay = new WorklogOverlay(
        m_weekContext ? l10n(u"Wochenbericht") : l10n(u"Tätigkeitsnachweis"), 740,
        [this] { requestClose(); }, actions(), 640, QStringLiteral("worklogOverlayScroll"),
        {head, custom, filter, m_body}, this);
    overlay->setObjectName(QStringLiteral("reportOverlay"));
    // Possible only now, because the scroll area comes with the overlay.
    m_dayList->follow(overlay->scrollArea());
    setOverlay(overlay);
    refresh();
}

// Queues one refresh for the next pass of the event loop. Five date steps before that pass set the
// flag once and cost one render. A direct refresh in between clears the flag, so the queued call
// then does nothing.
void ReportView::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshPending)
                refresh();
        },
        Qt::QueuedConnection);
}

// Renders the whole view from the members. The pending flag is cleared first, since this render
// covers whatever was scheduled, and the return before build has made the body leaves m_updating
// untouched.
void ReportView::refresh()
{
    m_refreshPending = false;
    if (!m_body)
        return;
    // Set while the controls are written, because the setters emit the same signals as the user's
    // input. Without it, refilling the project box would make its first entry current, and the
    // handler would take that for a choice of all projects and clear the filter.
    m_updating = true;
    WorklogReport report = selectedReport();
    const bool valid = validRange();
    m_period->setText(report.period());
    if (m_range)
        m_range->setCurrentIndex(int(std::find(allReportRanges.begin(), allReportRanges.end(), m_preferences.range) -
                                     allReportRanges.begin()));
    m_customRow->setVisible(m_preferences.range == ReportRange::custom);
    showDateInField(*m_startPicker, m_store.calendar().localDate(m_customStart));
    showDateInField(*m_endPicker, m_store.calendar().localDate(m_customEnd));
    m_rangeError->setVisible(!valid);

    // Refilled each time because names and projects follow the log. Each entry carries the
    // project's id as its data, so a choice is matched by id and not by its text.
    m_project->clear();
    m_project->addItem(l10n(u"Alle Projekte"), QString());
    for (const WorklogReference& project : reportProjects(m_store))
        m_project->addItem(ReferenceCodec::plainText(ReferenceCodec::markup(project)), project.id());
    // findData gives -1 for an id not in the list, and max turns that into 0, the entry for all
    // projects.
    m_project->setCurrentIndex(std::max(0, m_project->findData(m_preferences.projectID)));
    m_notes->setChecked(m_preferences.includeNotes);

    clearLayout(m_bodyLayout);
    const TimeSummary totals = report.summary();
    auto* metrics = new QWidget;
    auto* metricRow = new QHBoxLayout(metrics);
    metricRow->setContentsMargins(0, 0, 0, 0);
    metricRow->setSpacing(22);
    // The identifier becomes the object name of the value label, so a figure can be found whatever
    // the language of its title.
    const struct {
        QString title;
        std::int64_t minutes;
        const char* identifier;
    } figures[] = {{l10n(u"Geleistete Arbeit"), totals.worked, "reportWorked"},
                   {l10n(u"Pause"), totals.paused, "reportPaused"},
                   {l10n(u"Noch offen"), totals.missing, "reportMissing"}};
    for (const auto& figure : figures) {
        auto* card = new RoundedPanel(Palette::input, Palette::line, 12);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(5);
        QLabel* title = overlayLabel(figure.title, 11, QFont::Normal, Palette::muted);
        wrapWords(*title);
        column->addWidget(title);
        // The figure is what the card is for: on a long range it shrinks to the card rather than
        // widen the row beyond the panel or lose its end.
        auto* value = new FittingLabel(TimelineLogic::durationLabel(figure.minutes), systemFont(24, QFont::DemiBold));
        value->setObjectName(QString::fromLatin1(figure.identifier));
        column->addWidget(value);
        metricRow->addWidget(card, 1);
    }
    m_bodyLayout->addWidget(metrics);
    m_bodyLayout->addWidget(
        overlayLabel(l10n(u"Erfasste Dauer: %@ · Geplant: %@", {TimelineLogic::durationLabel(totals.recorded),
                                                                TimelineLogic::durationLabel(totals.planned)}),
                     11, QFont::Normal, Palette::muted));
    // Missing time or unreviewed entries alone bring up this line; the count in it is that of the
    // unreviewed entries.
    if (totals.missing != 0 || totals.unreviewed != 0)
        m_bodyLayout->addWidget(
            overlayLabel(l10nCount(u"Noch unvollständig · %@ Einträge zu prüfen", totals.unreviewed), 11,
                         QFont::Normal, Palette::muted));
    if (totals.parallel >= 1)
        m_bodyLayout->addWidget(
            overlayLabel(l10n(u"%@ Min. parallel · Jede Minute zählt einmal.", {QString::number(totals.parallel)}), 11,
                         QFont::Normal, Palette::muted));
    if (totals.pauseConflict >= 1)
        m_bodyLayout->addWidget(overlayLabel(l10n(u"%@ Min. überschneiden sich mit Pausen und wurden abgezogen.",
                                                  {QString::number(totals.pauseConflict)}),
                                             11, QFont::Normal, Palette::danger));
    // Has to be settled before the report is moved into the day list below, after which its days
    // can no longer be read here.
    const bool anyBlock =
        std::any_of(report.days.begin(), report.days.end(), [](const ReportDay& d) { return !d.blocks.empty(); });
    if (!anyBlock)
        m_bodyLayout->addWidget(
            overlayLabel(l10n(u"Keine Einträge im gewählten Zeitraum."), 13, QFont::Normal, Palette::muted));
    m_dayList->setVisible(anyBlock);
    m_dayList->setReport(std::move(report), m_preferences.includeNotes);

    m_errorLabel->setVisible(m_exportError.has_value());
    m_errorLabel->setText(m_exportError.value_or(QString()));
    // In practice mode the message appears in the muted colour instead of the danger colour.
    setLabelColor(*m_errorLabel, storePractice(m_store).isPracticeMode() ? Palette::muted : Palette::danger);
    m_exportProgress->setVisible(m_exporting);
    // Outputs need a valid range and no running export; leaving the view, below, depends on the
    // export alone.
    for (QWidget* button : m_actionButtons)
        button->setEnabled(valid && !m_exporting);
    if (m_backButton)
        m_backButton->setEnabled(!m_exporting);
    if (WorklogOverlay* shown = overlay())
        shown->closeButton()->setEnabled(!m_exporting);
    refreshAIButton();
    // Cleared last, so that signals from any control written above still find the flag set.
    m_updating = false;
}

} // namespace kavel
