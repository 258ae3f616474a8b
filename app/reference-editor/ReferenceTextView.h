#pragma once

#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceColorToken.h"
#include "reference-editor/ReferenceDocument.h"
#include "reference-editor/ReferenceSuggestionPanel.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QMenu;

namespace kavel {

class ReferenceCell;

// The text view of a reference editor. It holds text and tokens, and hands its owner markup
// only: after every change, for the selection it reports and for assistive technology. Typing
// "#" or "@" offers references in a floating panel; copies carry the markup and the flattened
// text; a click on a token opens its reference; its context menu turns a token back into text.
class ReferenceTextView final : public QTextEdit {
    Q_OBJECT
public:
    using SuggestionSource = std::function<std::vector<WorklogReference>(ReferenceKind, const QString&)>;
    using ColorSource = std::function<std::optional<ReferenceColorToken>(const WorklogReference&)>;

    explicit ReferenceTextView(QWidget* parent = nullptr);
    ~ReferenceTextView() override;

    // Configuration, written by the editor on every update.
    bool singleLine() const { return m_singleLine; }
    void setSingleLine(bool on);
    bool dark() const { return m_dark; }
    void setDark(bool on);
    bool autofocus() const { return m_autofocus; }
    void setAutofocus(bool on) { m_autofocus = on; }
    bool submitOnReturn() const { return m_submitOnReturn; }
    void setSubmitOnReturn(bool on) { m_submitOnReturn = on; }
    bool tabMovesFocus() const { return m_tabMovesFocus; }
    void setTabMovesFocus(bool on)
    {
        m_tabMovesFocus = on;
        setTabChangesFocus(on);
    }
    // What an empty view shows. The view draws it itself (the text edit's own would wrap a
    // single line's prompt below the field): these stand in for the text edit's.
    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString& text);
    // The colour of typed text and of the caret.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    std::optional<int> appliedExternalRevision() const { return m_appliedExternalRevision; }
    void setAppliedExternalRevision(std::optional<int> revision) { m_appliedExternalRevision = revision; }

    std::function<void(const QString&)> changed = [](const QString&) {};
    SuggestionSource suggestions = [](ReferenceKind, const QString&) { return std::vector<WorklogReference>{}; };
    ColorSource referenceColor = [](const WorklogReference&) { return std::optional<ReferenceColorToken>{}; };
    std::function<void(const WorklogReference&)> openReference = [](const WorklogReference&) {};
    std::function<void()> onSubmit = [] {};
    std::function<void()> onCommandSubmit = [] {};
    std::function<void()> onCommandUndo; // when set, Ctrl+Z calls it instead of the own undo
    std::function<void(TextRange)> selectionChanged;

    // Content.
    // Replaces everything with the markup's text and tokens; the owner hears nothing of it.
    // `keepHistory` makes it one undo step; otherwise the undo history starts afresh.
    void load(const QString& markup, bool keepHistory = false);
    QString encoded() const;
    QString encoded(int from, int to) const;
    // The attributes of typed text: the view's font and text colour.
    QTextCharFormat baseAttributes() const;
    // Highlights markup ranges without changing the text.
    void showHighlights(const std::vector<TextRange>& ranges);
    // An input method's composition is open; the document holds none of it yet.
    bool hasMarkedText() const { return m_composing; }
    // What assistive technology reads: each reference as its marker and name.
    QString accessibilityValue() const;
    // Replaces the document positions [from, to) with literal text in one undo step, as typing
    // would; the owner hears the markup. How assistive technology edits the text.
    void replaceWithText(int from, int to, const QString& text);

    // Suggestions.
    void dismissSuggestions();
    // The keys a window with shortcuts of its own must offer the focused view first; true when
    // the event was used. Neither takes a key while an input method composes.
    bool handleSuggestionKey(const QKeyEvent& event);
    bool handleSubmitKey(const QKeyEvent& event);
    ReferenceSuggestionPanel* suggestionPanel() const { return m_panel; }
    std::optional<TextRange> queryRange() const { return m_queryRange; }
    const std::vector<WorklogReference>& options() const { return m_options; }
    int selectedOption() const { return m_selectedOption; }
    int optionCount() const;

    // The token under a point of the viewport: its document position and its reference.
    struct TokenHit {
        int position = 0;
        WorklogReference reference;
    };
    std::optional<TokenHit> token(QPoint viewportPoint) const;
    // The context menu for a point of the viewport; the caller owns it.
    QMenu* menu(QPoint viewportPoint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ReferenceDocument::TokenStyle tokenStyle() const;
    void applyLineMode();
    // Wraps anywhere while the text holds a word too long for the word-boundary wrap, which
    // measures the rest of such a word again for every line it fills.
    void wrapForLongWords(bool longWord);
    // The one way the view changes its own content: one undo step, the caret after the new
    // content, then the owner hears the markup and the suggestions follow the caret.
    void replace(int from, int to, const std::vector<ReferenceCodec::Part>& content);
    void contentsDidChange();
    void textDidChange();
    void afterUndoOrRedo();
    void reportSelection();
    void requestFocusOnce();
    void keepTypingAttributes();

    void updateSuggestions();
    void showSuggestions();
    void accept(int index);
    // The key is a space typed where an accepted reference just added one.
    bool typesAddedSpace(const QKeyEvent& event);
    void editReference();
    void cutSelection();

    bool m_singleLine = false;
    bool m_dark = false;
    bool m_autofocus = false;
    bool m_submitOnReturn = false;
    bool m_tabMovesFocus = false;
    QColor m_textColor;
    QString m_placeholder;
    std::optional<int> m_appliedExternalRevision;

    ReferenceCell* m_cell = nullptr;
    bool m_composing = false;
    bool m_changedWhileComposing = false;
    bool m_replacing = false; // own edits report themselves
    bool m_loading = false;   // loads report nothing
    bool m_requestedFocus = false;
    std::optional<std::pair<TextRange, QString>> m_lastReported;

    QPointer<ReferenceSuggestionPanel> m_panel;
    std::optional<TextRange> m_queryRange;
    ReferenceKind m_queryKind = ReferenceKind::project;
    QString m_queryName;
    std::vector<WorklogReference> m_options;
    int m_selectedOption = 0;
    bool m_editingOccurrence = false;
    // Where the space after an accepted reference ends, and the document's revision then.
    std::optional<std::pair<int, int>> m_addedSpace;

    std::optional<int> m_contextPosition;
    std::optional<WorklogReference> m_pressedToken;
};

} // namespace kavel
