#pragma once

#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace kavel {

// The text field a dictation was started for, as it was at that moment: a line edit showing its
// text or a text edit. The transcript goes in only while the field is unchanged, in the same hands
// and still editable; otherwise it is refused and the caller keeps the text for the user. The field
// and its owner are held weakly.
class DictationDestination {
public:
    // The field's owner is its parent at this moment.
    explicit DictationDestination(QWidget* editor);

    // Whether a field takes dictated text at all: an editable line edit that shows its text, or an
    // editable text edit.
    static bool accepts(const QWidget* editor);
    // The whole text of a line edit or text edit; empty for anything else.
    static QString textOf(const QWidget* editor);

    // `view` is this very field, still editable, with the same owner, text and selection.
    bool matches(const QWidget* view) const;
    // Replaces the captured selection with the transcript as it stands, through the field's own
    // editing (so it can be undone like typing). True when the field now holds exactly the
    // expected text.
    bool insert(const QString& transcript, QWidget* view);

private:
    struct Selection {
        int location = 0;
        int length = 0;
        friend bool operator==(const Selection&, const Selection&) = default;
    };
    static Selection selectionOf(const QWidget* editor);

    QPointer<QWidget> m_editor;
    QPointer<QObject> m_owner;
    bool m_hadOwner = false;
    QString m_original;
    Selection m_selection;
};

} // namespace kavel
