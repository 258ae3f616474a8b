#pragma once

#include "capture/model/BulkEntryRow.h"
#include "domain/models/OpenSlot.h"
#include "reference-editor/ReferenceEditor.h"

#include <QFrame>
#include <QUuid>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kavel {

class ReferenceTextView;
class WorklogStore;

// One card of the fill-in sheet: the row's kind and state, its title and note, its times and
// length, the attendance switch of a calendar copy, its validation message and its overlaps.
// Every edit writes the whole row back into the store's draft; refresh() shows the row as the
// store now holds it.
class BulkEntryRowView final : public QFrame {
    Q_OBJECT
public:
    BulkEntryRowView(WorklogStore& store, const QUuid& draftID, const BulkEntryRow& row, bool autofocus,
                     QWidget* parent = nullptr);

    // The row as the store's draft holds it, else as it was when the card was made.
    BulkEntryRow row() const;
    void refresh(const std::vector<MoveOverlap>& overlaps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void write(const BulkEntryRow& row);
    QLineEdit* timeField(const QString& caption, const QString& identifier, QWidget* parent);
    ReferenceEditor titleEditor(bool autofocus) const;
    ReferenceEditor noteEditor() const;

    WorklogStore& m_store;
    QUuid m_draftID;
    BulkEntryRow m_initial;
    QString m_field;
    bool m_modified = false;
    QLabel* m_state = nullptr;
    ReferenceTextView* m_title = nullptr;
    ReferenceTextView* m_note = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLabel* m_duration = nullptr;
    QCheckBox* m_confirm = nullptr;
    QLabel* m_validation = nullptr;
    QLabel* m_overlaps = nullptr;
    bool m_autofocus = false;
};

} // namespace kavel
