#pragma once

#include "ai/entry-view/AILookRefresh.h"
#include "ai/entry/AIEntrySession.h"
#include "domain/references/ReferenceIndex.h"
#include "foundation/core/Date.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWindow;

namespace kavel {

class AISheetWatch;

class AIEntryDictationFollower;
class AIModelView;
class AIReferenceResolver;
class AIRequestDisclosure;
class DateField;
class EntryDictation;
class KavelButton;
class LocalAIController;
class PlainButton;
class PopoverFrame;
class ReferenceTextView;
struct ReferenceEditor;
class WorklogStore;

// The AI entry window: the user writes or dictates an account of the day on the left, reviews
// the proposals on the right and books the chosen ones. Lives in a sheet of the main window or
// of the quick-capture panel; closing goes through the close guard, which asks before unapplied
// work is lost. Nothing reaches the work log before "Ausgewählte Buchungen übernehmen".
class AIEntryView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The current instant; the system clock when empty.
        std::function<Date()> now;
        // Asks "Buchungsvorschläge verwerfen?" with the text that says what goes; true for
        // "Verwerfen". Empty: an alert of the window's own.
        std::function<bool(const QString& informativeText)> askDiscard;
        // Puts a text on the clipboard; empty: the system clipboard.
        std::function<void(const QString&)> copyText;
    };

    // `dictation` may be null: then there are no dictation controls.
    AIEntryView(WorklogStore& store, LocalAIController& controller, EntryDictation* dictation, Services services = {},
                QWidget* parent = nullptr);
    ~AIEntryView() override;

    // What the main window's and the quick-capture panel's sheets build the window with.
    using Factory = std::function<QWidget*(WorklogStore& store, QWidget* parent)>;
    // `dictation` may be null (no dictation controls); it outlives every view made.
    static Factory factory(LocalAIController& controller, std::function<Date()> now, EntryDictation* dictation = nullptr);

    QSize sizeHint() const override { return {1000, 650}; }

    // Where a popover of `size` opens for an anchor (both in screen coordinates) on a screen's
    // available area: below the anchor, else above it, always inside the area.
    static QRect popoverPlacement(QRect anchor, QSize size, QRect screen);

    AIEntrySession& session() { return m_session; }
    Date inputDate() const { return m_inputDate; }
    const QString& prompt() const { return m_prompt; }
    const QString& templateID() const { return m_template; }

    // --- what the window shows, computed from its state
    bool canGenerate() const;
    // The last day the day field takes.
    QDate latestInputDay() const;
    bool canApply() const;
    bool inputChanged() const;
    std::vector<QString> issues() const;
    std::vector<WorklogReference> newReferences() const;
    std::vector<AIEntryTimeAnchor> dayAnchors() const;
    // The proposal the card shows: 0 ... count - 1, or 0 without proposals.
    int currentPosition() const;
    bool confirmReferences() const { return m_confirmReferences; }

    // The close guard: true when the sheet was dismissed.
    bool closeGuard();
    // The generate button's action.
    void startGeneration();
    // The apply button's action.
    void apply();

Q_SIGNALS:
    // The sheet is to close.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildInputPane();
    QWidget* buildReviewPane();
    QWidget* buildFooter();
    void buildDictationRows(QVBoxLayout* column, QWidget* pane);
    void buildCard();
    void buildCardHeader(const AIEntryProposal& p, const QString& id, QWidget* card, QVBoxLayout& column);
    void buildCardTimes(const QString& id, QWidget* card, QVBoxLayout& column);
    QLineEdit* buildClockField(QHBoxLayout& times, QWidget* card, const QString& id, const QString& label,
                               const QString& name, bool start);
    void buildCardAnchors(const QString& id, QWidget* card, QVBoxLayout& column);
    void buildCardTexts(QWidget* card, QVBoxLayout& column);
    void buildCardReferences(QWidget* card, QVBoxLayout& column);
    void orderCardTabs(QWidget* card);
    ReferenceEditor cardEditor(bool title);

    // Sets a text of the window now and again whenever the interface language changes.
    void translated(std::function<void()> apply);
    void retranslate();
    void refresh();
    void refreshInput();
    void refreshDictation();
    void refreshReview();
    void refreshCard();
    void refreshTimeReference(bool start);
    void appear();
    void disappear();
    void abandonRunningGeneration();
    void sessionChanged(AIEntrySession::Property property);
    void storeDaysChanged();
    const std::vector<WorklogReference>& known() const { return m_index.references; }
    std::optional<std::size_t> currentIndex() const;
    void editCurrent(const std::function<void(AIEntryProposal&)>& edit, bool resolve = false);

    PopoverFrame* popover(const QString& name, QWidget* content, QSize size, QWidget* anchor);
    void showPopover(PopoverFrame* popover, QWidget* anchor);
    void openProviderPopover();
    void refreshProviderPopover();
    void openPromptPopover();
    void openContextPopover();
    void openRequestsPopover();
    void openResolverPopover();
    // The newest entries that name a reference clicked in the window's editors, below `anchor`, in
    // place of the main window's search.
    void openReferenceEntries(const WorklogReference& reference, QWidget* anchor);
    void fitResolverPopover(PopoverFrame& frame);
    // Makes a popover as tall as its content column, up to `maximumHeight`, below its anchor.
    void fitPopover(PopoverFrame& frame, const QLayout& column, QWidget* anchor, int maximumHeight);
    void openReferenceReview();
    void openSpeechSettings();
    QWidget* referenceReviewContent();
    bool askDiscard();
    void toggleInputDictation();

    WorklogStore& m_store;
    LocalAIController& m_controller;
    QPointer<EntryDictation> m_dictation;
    Services m_services;
    AIEntrySession m_session;
    std::unique_ptr<AIEntryDictationFollower> m_follower;
    ReferenceIndex m_index;

    Date m_inputDate;
    QString m_template = QStringLiteral("builtin.entries");
    QString m_prompt;
    bool m_confirmReferences = false;
    // While a new generation asks: it replaces the proposals and keeps the input.
    bool m_discardKeepsInput = false;
    int m_proposalIndex = 0;
    std::vector<QUuid> m_proposalIDs;
    std::vector<QString> m_newReferenceIDs;
    bool m_shown = false;
    AISheetWatch* m_sheetWatch = nullptr;
    AILookRefresh m_lookRefresh{*this, [this] { refresh(); }};
    // The window's fixed texts, set again in a new language.
    std::vector<std::function<void()>> m_texts;
    int m_inputRevision = 0;
    // The input editor is writing the session's input.
    bool m_typingInput = false;

    // Header and footer
    PlainButton* m_provider = nullptr;
    KavelButton* m_close = nullptr;
    PlainButton* m_requestsButton = nullptr;
    KavelButton* m_apply = nullptr;
    // Input pane
    QWidget* m_inputPane = nullptr;
    DateField* m_date = nullptr;
    ReferenceTextView* m_input = nullptr;
    QWidget* m_microphone = nullptr;
    QWidget* m_dictationRow = nullptr;
    KavelButton* m_dictate = nullptr;
    QProgressBar* m_level = nullptr;
    QLabel* m_seconds = nullptr;
    QProgressBar* m_dictationSpinner = nullptr;
    QLabel* m_speechStatus = nullptr;
    QPushButton* m_speechCancel = nullptr;
    QWidget* m_recoveryCard = nullptr;
    QString m_recoveryMessage;
    QVBoxLayout* m_recoverySlot = nullptr;
    QLabel* m_speechSource = nullptr;
    QPushButton* m_copyTranscript = nullptr;
    PlainButton* m_promptButton = nullptr;
    PlainButton* m_contextButton = nullptr;
    QPushButton* m_unresolved = nullptr;
    KavelButton* m_generate = nullptr;
    // Why suggestions cannot be asked for yet (no model, no key), beside the greyed button.
    QLabel* m_notReady = nullptr;
    QProgressBar* m_generating = nullptr;
    QPushButton* m_cancel = nullptr;
    // Review pane
    PlainButton* m_previous = nullptr;
    QLabel* m_page = nullptr;
    PlainButton* m_next = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_cardSlot = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QWidget* m_card = nullptr;
    std::optional<QUuid> m_cardID;
    QCheckBox* m_confirm = nullptr;
    QLabel* m_confirmHint = nullptr;
    QLabel* m_issues = nullptr;
    QLabel* m_error = nullptr;
    // The card's controls
    QCheckBox* m_selected = nullptr;
    QLineEdit* m_cardDate = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLabel* m_duration = nullptr;
    QWidget* m_startReference = nullptr;
    QWidget* m_endReference = nullptr;
    ReferenceTextView* m_title = nullptr;
    ReferenceTextView* m_note = nullptr;
    QLabel* m_summary = nullptr;
    PlainButton* m_reviewButton = nullptr;
    // Open popovers
    QPointer<PopoverFrame> m_openPopover;
    QPointer<PopoverFrame> m_providerPopover;
    QPointer<AIModelView> m_providerModel;
    QPointer<AIRequestDisclosure> m_disclosure;
    QPointer<AIReferenceResolver> m_resolver;
};

} // namespace kavel
