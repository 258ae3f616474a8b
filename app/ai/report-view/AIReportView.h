#pragma once

#include "ai/entry-view/AILookRefresh.h"
#include "ai/model/AIReportFiltering.h"
#include "ai/report/AIReportSession.h"
#include "calendar/model/DelayedCall.h"
#include "domain/features/WorklogReport.h"
#include "domain/references/ReferenceIndex.h"
#include "foundation/core/Date.h"
#include "ui/export/SavedReportFile.h"
#include "workflows/reports/AIReportHooks.h"
#include "workflows/reports/DefaultAppOpener.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QDialog;
class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWindow;

namespace kavel {

class AISheetWatch;

class AIModelView;
class AIPromptEditor;
class AIReferenceResolver;
class AIReportClosePrompt;
class AIRequestDisclosure;
class FileChooser;
class KavelButton;
class LocalAIController;
class PlainButton;
class ReferenceTextView;
struct ReferenceEditor;
class WorklogStore;

// The AI report window: the user picks the entries of a report that go in, has the model write
// a report from them, edits it by hand or through a conversation, undoes, and copies or saves
// it. Lives in a sheet of the report view; the session and everything typed last only as long
// as the window. Closing goes through the close guard, which asks before an unexported report
// is lost.
class AIReportView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Where PDF and CSV files go; empty: a file dialog over the window.
        std::shared_ptr<FileChooser> chooser;
        // Asks before an unexported report goes; empty: an alert over the window.
        std::shared_ptr<AIReportClosePrompt> closePrompt;
        // Puts a text on the clipboard; empty: the system clipboard, as plain text.
        std::function<void(const QString&)> copyText;
        // Opens a saved file from its sheet; empty: xdg-open.
        DefaultAppOpener opener;
        // Sets the report's text as a PDF, off the GUI thread; empty: AIReportExport::pdf.
        std::function<QByteArray(const QString&)> renderPDF;
        // Calls `paused` once typing in the draft rests; a newer wait replaces one that has not
        // fired yet. Empty: a timer of a second.
        std::function<void(std::function<void()> paused)> typingPause;
        // Plans the end of the close guard's wait for its file; empty: a Qt timer.
        DelayedCallScheduler schedule;
    };

    // How long the close guard waits for the file it is writing, the time in the save panel not
    // counted. After that the window stays open and the file is reported as any export is.
    static constexpr std::chrono::milliseconds exportWaitLimit{30000};

    AIReportView(WorklogStore& store, WorklogReport report, Date now, LocalAIController& controller,
                 Services services = {}, QWidget* parent = nullptr);
    ~AIReportView() override;

    // What the report view's "KI-Bericht" opens: the window in a sheet of its own.
    static AIReportHooks::SheetFactory sheetFactory(LocalAIController& controller);

    QSize sizeHint() const override { return {1080, 790}; }

    AIReportSession& session() { return m_session; }
    const WorklogReport& report() const { return m_report; }
    const QString& templateID() const { return m_template; }
    const QString& prompt() const { return m_prompt; }
    const QString& revisionPrompt() const { return m_revisionPrompt; }
    const QString& request() const { return m_request; }
    const std::set<QString>& filters() const { return m_filters; }
    // The file saved last while its sheet is open.
    const std::optional<SavedReportFile>& saved() const { return m_saved; }
    // While a PDF renders or writes its file off the GUI thread; the window waits for it before it
    // closes.
    bool isExporting() const { return m_exporting; }

    // --- what the window shows, computed from its state on every use
    WorklogReport filteredReport() const;
    AIReportFiltering::Groups groups() const;
    bool canGenerate() const;
    bool canSend() const;

    // The close guard: true when the sheet was dismissed.
    bool closeGuard();
    // The buttons' actions.
    void generate();
    void send();
    void copyText();
    void exportPDF();
    void exportCSV();

Q_SIGNALS:
    // The sheet is to close.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildSourcesColumn();
    QWidget* buildDraftColumn();
    void paintColumnDivider();
    ReferenceEditor reportEditor();
    ReferenceEditor requestEditor();
    void setRequest(const QString& request);
    void draftTyped(const QString& text);
    void draftSelected(TextRange range);

    void refresh();
    void refreshSources();
    void refreshFilters();
    void refreshDraft();
    void refreshConversation();
    void followNewestTurn();
    // Sets the conversation's height from its cards; their height at its width.
    int fitConversation();
    QWidget* turnCard(const AIConversationTurn& turn, QWidget* parent) const;
    QWidget* sourceDisclosure(const AISource& source, QWidget* parent) const;

    void appear();
    void disappear();
    void abandonRunningWork();
    void sessionChanged();
    bool mayClose();
    void showSaved(SavedReportFile file);
    using ExportDone = std::function<void(std::optional<SavedReportFile>, const std::exception_ptr&)>;
    void startExport(ExportDone done);
    std::optional<SavedReportFile> exportWaiting();
    void setExporting(bool exporting);
    void exportFinished(std::optional<SavedReportFile> saved, const std::exception_ptr& failure);
    const std::vector<WorklogReference>& known() const { return m_index.references; }

    WorklogStore& m_store;
    const WorklogReport m_report;
    const Date m_now;
    LocalAIController& m_controller;
    Services m_services;
    AIReportSession m_session;
    ReferenceIndex m_index;

    QString m_template = QStringLiteral("builtin.weekly");
    QString m_prompt;
    QString m_revisionTemplate = QStringLiteral("builtin.revision");
    QString m_revisionPrompt;
    QString m_request;
    int m_requestRevision = 0;
    std::set<QString> m_filters;
    bool m_wholeDocument = false;
    std::optional<SavedReportFile> m_saved;
    std::size_t m_turnCount = 0;
    bool m_shown = false;
    bool m_exporting = false;
    // While the export asks for its file; that time does not count against the close guard's wait.
    bool m_choosingFile = false;
    // The close guard's wait for its file, while it runs; ended when the window goes.
    QEventLoop* m_exportWait = nullptr;
    AISheetWatch* m_sheetWatch = nullptr;
    bool m_filtersExpanded = false;
    // A run of typing in the draft is one step: it lasts until typing rests or the caret moves
    // without typing.
    bool m_typingRun = false;
    int m_typingWait = 0;
    QString m_textAtSelection;
    AILookRefresh m_lookRefresh{*this, [this] { refresh(); }};

    // What the filter toggles and the conversation cards were last built from.
    std::optional<AIReportFiltering::Groups> m_shownGroups;
    std::optional<std::vector<AIConversationTurn>> m_shownTurns;
    std::vector<AISource> m_shownSources;
    std::optional<QString> m_shownConversationError;
    // The session's error belongs to a request of the conversation, not to the report or a file.
    bool m_errorInConversation = false;

    KavelButton* m_close = nullptr;
    QWidget* m_columnDivider = nullptr;
    // Sources column
    QLabel* m_notesState = nullptr;
    QWidget* m_filterGroup = nullptr;
    PlainButton* m_filterToggle = nullptr;
    QWidget* m_filterContent = nullptr;
    QVBoxLayout* m_filterRows = nullptr;
    AIModelView* m_modelView = nullptr;
    KavelButton* m_generate = nullptr;
    // Why "Bericht erstellen" is greyed when the entries are missing.
    QLabel* m_generateWhy = nullptr;
    QWidget* m_busyRow = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_error = nullptr;
    AIRequestDisclosure* m_disclosure = nullptr;
    // Draft column
    KavelButton* m_undo = nullptr;
    ReferenceTextView* m_text = nullptr;
    QLabel* m_highlightHint = nullptr;
    QWidget* m_exportRow = nullptr;
    QProgressBar* m_exportProgress = nullptr;
    QScrollArea* m_conversation = nullptr;
    // The draft column the conversation lies in, whose height bounds the conversation's.
    QScrollArea* m_draftColumn = nullptr;
    QWidget* m_cards = nullptr;
    QLabel* m_conversationError = nullptr;
    QVBoxLayout* m_cardRows = nullptr;
    ReferenceTextView* m_requestView = nullptr;
    AIReferenceResolver* m_resolver = nullptr;
    QCheckBox* m_wholeDocumentToggle = nullptr;
    KavelButton* m_send = nullptr;
    QPointer<QDialog> m_savedSheet;
};

} // namespace kavel
