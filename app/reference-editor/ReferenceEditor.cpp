#include "reference-editor/ReferenceEditor.h"

#include "domain/references/ReferenceIndex.h"
#include "reference-editor/ReferenceTextView.h"
#include "ui/appearance/AppearanceLook.h"
#include "ui/controls/SystemFont.h"

namespace kavel {

namespace {

bool darkAround(const ReferenceTextView& view)
{
    const QWidget* around = view.parentWidget();
    return lookOf(around ? *around : view) == AppearanceLook::dark;
}

// The view holds its window's focus, also while that window is not the active one.
bool isBeingEdited(const ReferenceTextView& view)
{
    const QWidget* top = view.window();
    return view.hasFocus() || (top && top != &view && top->focusWidget() == &view);
}

} // namespace

ReferenceTextView* ReferenceEditor::makeView(QWidget* parent) const
{
    auto* view = new ReferenceTextView(parent);
    configure(*view);
    view->load(text.get ? text.get() : QString());
    view->setAppliedExternalRevision(externalRevision);
    view->setAutofocus(autofocus);
    view->showHighlights(highlightedRanges);
    return view;
}

void ReferenceEditor::updateView(ReferenceTextView& view) const
{
    const bool wasDark = view.dark();
    const QTextCursor selection = view.textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    const QString before = view.encoded();
    const QString bound = text.get ? text.get() : QString();

    configure(view);

    // Texts compare byte for byte: one that differs only in its composition is another text.
    if (externalRevision && externalRevision != view.appliedExternalRevision()) {
        view.setAppliedExternalRevision(externalRevision);
        if (before != bound)
            view.load(bound);
    }
    if (view.dark() != wasDark) {
        // Every token is made again in the new look; the selection stays where it was.
        view.load(view.encoded(), true);
        const int length = ReferenceDocument::length(*view.document());
        QTextCursor c(view.document());
        c.setPosition(std::min(anchor, length));
        c.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
        view.setTextCursor(c);
    } else if (!isBeingEdited(view) && view.encoded() != bound) {
        // While the user types, the echo of the own changes never replaces the text.
        view.load(bound);
    }
    view.showHighlights(highlightedRanges);
}

void ReferenceEditor::dismantleView(ReferenceTextView& view)
{
    view.dismissSuggestions();
}

void ReferenceEditor::configure(ReferenceTextView& view) const
{
    view.setSingleLine(singleLine);
    view.setTabMovesFocus(singleLine || tabMovesFocus);
    view.setDark(dark || darkAround(view));
    view.setPlaceholderText(placeholder);
    const QFont font = systemFont(fontSize, singleLine ? QFont::DemiBold : QFont::Normal);
    if (view.font() != font)
        view.setFont(font);
    view.setTextColor(view.dark() ? QColor(Qt::white) : QColor::fromRgbF(0.08f, 0.10f, 0.09f));
    view.changed = [binding = text](const QString& markup) {
        if (binding.set)
            binding.set(markup);
    };
    view.selectionChanged = selectionChanged;
    view.suggestions = [index = source.index, days = source.days](ReferenceKind kind, const QString& query) {
        if (index)
            return index()->suggestions(kind, query);
        // Without a kept index it is built afresh from the work log on every change of the query.
        return days ? ReferenceIndex(days()).suggestions(kind, query) : std::vector<WorklogReference>{};
    };
    view.referenceColor = [color = source.color](const WorklogReference& reference) {
        return color ? color(reference) : std::nullopt;
    };
    view.openReference = [open = source.open](const WorklogReference& reference) {
        if (open)
            open(reference);
    };
    view.onSubmit = onSubmit ? onSubmit : [] {};
    view.onCommandSubmit = onCommandSubmit ? onCommandSubmit : view.onSubmit;
    view.setSubmitOnReturn(singleLine || submitOnReturn);
    view.onCommandUndo = onCommandUndo;
    view.setObjectName(identifier);
    if (view.accessibleName() != accessibleName)
        view.setAccessibleName(accessibleName);
}

} // namespace kavel
