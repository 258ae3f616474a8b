#include "ai/report-view/AIReportView.h"

#include "ai/engine/LocalAIController.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry-view/AISheetWatch.h"
#include "ai/model/AIUnresolvedReference.h"
#include "ai/report/AIContextSnapshot.h"
#include "ai/report/AIReportClosePrompt.h"
#include "ai/report/AIReportExport.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/export/BackgroundExport.h"
#include "ui/export/FileChooser.h"
#include "ui/export/ReportFileExport.h"
#include "ui/export/ReportRenderingError.h"
#include "ui/palette/Palette.h"
#include "ui/window/ScreenFit.h"
#include "ui/window/WindowCloseKeys.h"
#include "workflows/reports/ReportExporter.h"
#include "workflows/reports/SavedReportFileView.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

namespace kavel {

AIReportView::AIReportView(WorklogStore& store, WorklogReport report, Date now, LocalAIController& controller,
                           Services services, QWidget* parent)
    : QWidget(parent), m_store(store), m_report(std::move(report)), m_now(now), m_controller(controller),
      m_services(std::move(services)), m_index(store.allDays())
{
    setObjectName(QStringLiteral("aiReportView"));
    setMinimumSize(800, 670);
    if (!m_services.chooser)
        m_services.chooser = std::make_shared<FileDialogChooser>(this);
    if (!m_services.closePrompt)
        m_services.closePrompt = std::make_shared<MessageBoxClosePrompt>(this);
    if (!m_services.schedule)
        m_services.schedule = scheduleOnQtTimer;
    // A single day is a day's report; everything else starts as a week's.
    if (m_report.days.size() == 1)
        m_template = QStringLiteral("builtin.daily");
    build();

    connect(&m_session, &AIReportSession::changed, this, &AIReportView::sessionChanged);
    connect(&m_controller, &LocalAIController::changed, this, &AIReportView::refresh);
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::days) {
            // The known references change only with the log: kept here, not recomputed per keystroke.
            m_index = ReferenceIndex(m_store.allDays());
            refresh();
        } else if (property == WorklogStoreProperty::statisticsConfiguration) {
            refresh();
        }
    });
    m_sheetWatch = new AISheetWatch(*this, {.shown = [this] { return m_shown; },
                                            .close = [this] { closeGuard(); },
                                            .hidden = [this] { disappear(); },
                                            .abandon = [this] { abandonRunningWork(); }});
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AIReportView::rebuild);
    refresh();
}

AIReportView::~AIReportView()
{
    // A close guard waiting for its file returns without touching this window again.
    if (m_exportWait)
        m_exportWait->quit();
    // The watch calls into this window: it goes first.
    delete m_sheetWatch;
    if (m_savedSheet)
        delete m_savedSheet.data();
    disappear();
}

AIReportHooks::SheetFactory AIReportView::sheetFactory(LocalAIController& controller)
{
    QPointer<LocalAIController> ai = &controller;
    return [ai](WorklogStore& store, const WorklogReport& report, Date now, QWidget* parent) -> QDialog* {
        if (!ai)
            return nullptr;
        auto* sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("aiReportSheet"));
        closeWithKeys(*sheet);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        auto* view = new AIReportView(store, report, now, *ai, {}, sheet);
        column->addWidget(view);
        // A small screen gets what of the ideal size it holds.
        openInsideScreen(*sheet, view->sizeHint(), parent ? parent->screen() : QGuiApplication::primaryScreen());
        return sheet;
    };
}

void AIReportView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Divider(this));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("aiReportSplit"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    const auto scrolled = [split](QWidget* content, const QString& name) {
        auto* scroll = new QScrollArea(split);
        scroll->setObjectName(name);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        // The window's panel shows through; setWidget turned the content's own fill on.
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        return scroll;
    };
    QScrollArea* sources = scrolled(buildSourcesColumn(), QStringLiteral("aiReportSourcesColumn"));
    sources->setMinimumWidth(270);
    sources->setMaximumWidth(380);
    QScrollArea* draft = m_draftColumn = scrolled(buildDraftColumn(), QStringLiteral("aiReportDraftColumn"));
    draft->setMinimumWidth(410);
    draft->viewport()->installEventFilter(this);
    split->addWidget(sources);
    split->addWidget(draft);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 780});
    m_columnDivider = split->handle(1);
    m_columnDivider->setAutoFillBackground(true);
    paintColumnDivider();
    column->addWidget(split, 1);
}

void AIReportView::paintColumnDivider()
{
    // The hairline between the columns, in the look's line colour.
    QPalette palette = m_columnDivider->palette();
    palette.setColor(QPalette::Window, Palette::line.resolve(*this));
    m_columnDivider->setPalette(palette);
}

void AIReportView::rebuild()
{
    // Every text renders in the new language: the window is built again over the same state.
    // The saved file's sheet is a window of its own and stays.
    ReferenceEditor::dismantleView(*m_text);
    ReferenceEditor::dismantleView(*m_requestView);
    // The conversation goes with the rest; its resizes are no longer followed.
    m_conversation = nullptr;
    m_draftColumn = nullptr;
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            delete child;
    }
    m_shownGroups.reset();
    m_shownTurns.reset();
    m_shownSources.clear();
    build();
    refresh();
}

QWidget* AIReportView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    auto* title = new PlainButton(l10n(u"KI-Bericht"), QStringLiteral("sparkles"), header);
    title->setObjectName(QStringLiteral("aiReportTitle"));
    title->setTextFont(systemFont(20, QFont::Bold));
    title->setFocusPolicy(Qt::NoFocus);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The sheet the window stands in is called as the window is, on screen and to a reader.
    if (window() != this)
        window()->setWindowTitle(title->text());
    row->addWidget(title);
    row->addStretch(1);
    m_close = new KavelButton(l10n(u"Schließen"), false, header);
    m_close->setObjectName(QStringLiteral("aiReportClose"));
    m_close->setAutoDefault(false);
    connect(m_close, &QAbstractButton::clicked, this, [this] { closeGuard(); });
    row->addWidget(m_close);
    return header;
}

// --- derived state

WorklogReport AIReportView::filteredReport() const
{
    return AIReportFiltering::filter(m_report, m_filters, m_now, m_store.calendar(),
                                     storeStatistics(m_store).statisticsConfiguration().projectTagIDs);
}

AIReportFiltering::Groups AIReportView::groups() const
{
    return AIReportFiltering::groups(m_report, storeStatistics(m_store).statisticsConfiguration().projectTagIDs);
}

bool AIReportView::canGenerate() const
{
    if (!m_controller.ready() || m_controller.busy() || m_session.busy() || m_exporting)
        return false;
    const WorklogReport filtered = filteredReport();
    return std::any_of(filtered.days.begin(), filtered.days.end(),
                       [](const ReportDay& day) { return !day.blocks.empty(); });
}

bool AIReportView::canSend() const
{
    return m_controller.ready() && !m_session.text().isEmpty() && !unicode::isBlank(m_request) &&
           !m_session.busy() && !m_controller.busy() && !m_exporting &&
           AIUnresolvedReference::find(m_request, known()).empty();
}

// --- actions

void AIReportView::generate()
{
    if (!canGenerate())
        return;
    // A new report replaces the draft: the same question as on closing.
    if (!m_session.text().isEmpty() && !mayClose())
        return;
    // The filters of this moment decide the sources; later changes leave the report alone.
    const AIContextSnapshot context = AIContextSnapshot::make(filteredReport(), m_store, m_now);
    m_errorInConversation = false;
    m_session.generate(context, m_prompt, m_controller);
}

void AIReportView::send()
{
    if (!canSend())
        return;
    m_errorInConversation = true;
    m_session.converse(m_request, m_revisionPrompt, m_wholeDocument, m_controller);
}

void AIReportView::copyText()
{
    if (m_session.text().isEmpty())
        return;
    const QString text = AIReportExport::text(m_session);
    if (m_services.copyText) {
        m_services.copyText(text);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* mime = new QMimeData;
    mime->setText(text);
    clipboard->setMimeData(mime);
}

void AIReportView::exportPDF()
{
    if (m_session.text().isEmpty() || m_exporting)
        return;
    startExport([this](std::optional<SavedReportFile> saved, const std::exception_ptr& failure) {
        exportFinished(std::move(saved), failure);
    });
}

void AIReportView::startExport(ExportDone done)
{
    // Only the text of this moment counts as exported, whatever a running request brings meanwhile.
    const QString text = AIReportExport::text(m_session);
    const QString draft = m_session.text();
    const std::int64_t revision = m_session.revision();
    setExporting(true);
    // Set and written off the GUI thread, on copies of their own; between them the panel, which
    // comes only once the document exists.
    auto bytes = std::make_shared<QByteArray>();
    runExportWork(
        *this,
        [bytes, text, render = m_services.renderPDF] { *bytes = render ? render(text) : AIReportExport::pdf(text); },
        [this, bytes, draft, revision, done](const std::exception_ptr& failure) {
            if (failure)
                return done(std::nullopt, failure);
            m_exportProgress->hide();
            m_choosingFile = true;
            const std::optional<QString> path =
                m_services.chooser->chooseSaveFile(AIReportExport::suggestedName(), contentType(ReportFileFormat::pdf));
            m_choosingFile = false;
            if (!path)
                return done(std::nullopt, nullptr);
            m_exportProgress->show();
            auto saved = std::make_shared<std::optional<SavedReportFile>>();
            runExportWork(
                *this, [saved, bytes, path = *path] { *saved = AIReportExport::writeChecked(path, *bytes); },
                [this, saved, draft, revision, done](const std::exception_ptr& written) {
                    if (!written && m_session.text() == draft && m_session.revision() == revision)
                        m_session.exported();
                    done(std::move(*saved), written);
                });
        });
}

std::optional<SavedReportFile> AIReportView::exportWaiting()
{
    // The close guard needs its answer before it returns: the window waits for the file, painting
    // and showing its progress meanwhile, as it does over the save panel. The wait ends early when
    // the window goes, and after exportWaitLimit (the panel's time aside): the window then stays
    // and the file, once written, is reported as any export is.
    struct Wait {
        QEventLoop* loop = nullptr;
        bool ended = false;
        std::optional<SavedReportFile> saved;
        std::exception_ptr failure;
    };
    auto wait = std::make_shared<Wait>();
    startExport([this, wait](std::optional<SavedReportFile> file, const std::exception_ptr& error) {
        if (wait->ended)
            return;
        wait->ended = true;
        if (!wait->loop)
            return exportFinished(std::move(file), error);
        setExporting(false);
        wait->saved = std::move(file);
        wait->failure = error;
        wait->loop->quit();
    });
    if (!wait->ended) {
        QEventLoop loop;
        wait->loop = &loop;
        m_exportWait = &loop;
        const QPointer<AIReportView> alive = this;
        bool timedOut = false;
        std::unique_ptr<DelayedCall> limit;
        std::function<void()> expire = [&] {
            if (m_choosingFile) {
                limit = m_services.schedule(exportWaitLimit, expire);
                return;
            }
            timedOut = true;
            loop.quit();
        };
        limit = m_services.schedule(exportWaitLimit, expire);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return std::nullopt;
        limit.reset();
        m_exportWait = nullptr;
        wait->loop = nullptr;
        if (timedOut && !wait->ended)
            return std::nullopt;
    }
    if (wait->failure)
        std::rethrow_exception(wait->failure);
    return wait->saved;
}

void AIReportView::setExporting(bool exporting)
{
    m_exporting = exporting;
    refresh();
}

void AIReportView::exportFinished(std::optional<SavedReportFile> saved, const std::exception_ptr& failure)
{
    setExporting(false);
    if (failure) {
        m_errorInConversation = false;
        m_session.setError(describeExportError(failure));
    } else if (saved) {
        showSaved(std::move(*saved));
    }
}

void AIReportView::exportCSV()
{
    // A report only typed by hand has no entries behind it.
    if (m_session.text().isEmpty() || !m_session.context())
        return;
    try {
        if (std::optional<SavedReportFile> file = ReportFileExport::save(
                m_session.context()->report, ReportFileFormat::csv, storePractice(m_store).isPracticeMode(), {},
                *m_services.chooser, ReportExporter()))
            showSaved(std::move(*file));
    } catch (const std::exception& error) {
        m_errorInConversation = false;
        m_session.setError(describeExportError(error));
    }
}

void AIReportView::showSaved(SavedReportFile file)
{
    if (m_savedSheet)
        delete m_savedSheet.data();
    m_saved = std::move(file);
    // A child of the window: its focus does not count as leaving it.
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("aiReportSavedSheet"));
    closeWithKeys(*sheet);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = m_services.opener ? new SavedReportFileView(*m_saved, m_services.opener, sheet)
                                   : new SavedReportFileView(*m_saved, sheet);
    layout->addWidget(view);
    view->setDismiss([sheet] { sheet->close(); });
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_savedSheet == sheet)
            m_saved.reset();
        sheet->deleteLater();
    });
    m_savedSheet = sheet;
    sheet->resize(760, 620);
    sheet->open();
}

// --- lifecycle

bool AIReportView::mayClose()
{
    // The file being written is finished first.
    if (m_exporting)
        return false;
    return AIReportExport::mayClose(m_session, *m_services.closePrompt, *m_services.chooser,
                                    [this](AIReportSession&) { return exportWaiting(); });
}

bool AIReportView::closeGuard()
{
    if (!mayClose())
        return false;
    disappear();
    if (auto* sheet = qobject_cast<QDialog*>(window()); sheet && window() != this)
        sheet->accept();
    Q_EMIT dismissed();
    return true;
}

void AIReportView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown)
        appear();
}

void AIReportView::appear()
{
    m_shown = true;
    storeAIPrompts(m_store).registerAIChangesGuard(this, [this] { return mayClose(); });
    m_sheetWatch->watchSheet();
    refresh();
}

void AIReportView::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_session.cancel();
    storeAIPrompts(m_store).unregisterAIChangesGuard(this);
}

void AIReportView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        closeGuard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AIReportView::abandonRunningWork()
{
    if (m_session.busy())
        m_session.cancel();
}

void AIReportView::sessionChanged()
{
    // Every accepted turn, and an undo that drops turns, clears the request even while it is
    // being typed in.
    if (m_session.turns().size() != m_turnCount) {
        m_turnCount = m_session.turns().size();
        m_request.clear();
        ++m_requestRevision;
    }
    refresh();
}

void AIReportView::refresh()
{
    if (!m_generate)
        return;
    refreshSources();
    refreshDraft();
}

void AIReportView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

void AIReportView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        if (m_columnDivider)
            paintColumnDivider();
        // The editors set their text colour from the look around them, and that colour stays
        // theirs through a palette change: they are configured again for the new look.
        m_lookRefresh.paletteChanged();
        update();
    }
}

} // namespace kavel
