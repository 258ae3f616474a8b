#pragma once

#include <QUuid>
#include <QWidget>

class QLabel;

namespace kavel {

class PendingChangeView;
class WorklogStore;

// The entry editor as the quick-capture panel shows it: the pending change's day above the
// form in a scroll area of its own, the template chips and a place for the range bar in a new
// entry's form, and the action bar below a divider. Escape is left to the panel, which closes
// itself and so drops the change.
class QuickCaptureEntryEditor final : public QWidget {
    Q_OBJECT
public:
    explicit QuickCaptureEntryEditor(WorklogStore& store, QWidget* parent = nullptr);

    PendingChangeView& editor() const { return *m_editor; }
    QUuid candidateID() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();

    WorklogStore& m_store;
    PendingChangeView* m_editor = nullptr;
    QLabel* m_day = nullptr;
};

} // namespace kavel
