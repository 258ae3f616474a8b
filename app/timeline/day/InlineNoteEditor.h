#pragma once

#include <QUuid>
#include <QWidget>

namespace kavel {

class ReferenceTextView;
class WorklogStore;

// The text mode of a block: a dark panel under its card where the note is typed into the store's
// inline draft. Ctrl+Return or the checkmark writes it, Escape drops it. A write the store refuses
// leaves the panel open and says why in the status message.
class InlineNoteEditor final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelHeight = 96;

    InlineNoteEditor(WorklogStore& store, QUuid blockID, QWidget* parent);
    ~InlineNoteEditor() override;

    ReferenceTextView* field() const { return m_field; }
    QWidget* checkmark() const { return m_checkmark; }
    // The note as the field shows it: the draft's while it belongs to this block, else the stored one.
    QString note() const;

    void commit();
    void discard();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool draftIsOurs() const;

    WorklogStore& m_store;
    QUuid m_blockID;
    ReferenceTextView* m_field = nullptr;
    QWidget* m_checkmark = nullptr;
};

} // namespace kavel
