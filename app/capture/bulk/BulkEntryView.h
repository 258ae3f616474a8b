#pragma once

#include "capture/model/BulkEntryDraft.h"

#include <QSize>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kavel {

class BulkEntryRowView;
class WorklogOverlay;
class WorklogStore;

// The fill-in sheet's content for the store's open draft: a card per row, the line with the
// store's refusal, the overlaps or a hint, and the footer with the count and the buttons. It
// edits only through the store (row updates, apply) and follows the draft as the store changes it.
// The host shows it while `WorklogStoreBulkEntry::bulkEntryDraft` holds a draft, one sheet per draft id.
class BulkEntryView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 780;
    static constexpr int height = 640;

    // `offered` is the space the host gives the sheet; it sizes the row list.
    BulkEntryView(WorklogStore& store, const BulkEntryDraft& draft, QSize offered, QWidget* parent = nullptr);

    // The sheet in its overlay, over `host` (which gives the offered space).
    static WorklogOverlay* makeOverlay(WorklogStore& store, const BulkEntryDraft& draft, QWidget* host);
    // The overlay's width and the row list's largest height in an offered space.
    static int sheetWidth(QSize offered);
    static int rowListHeight(QSize offered);
    // "Schnell ausfüllen · " and the draft's day as day and month in the interface language.
    static QString title(const WorklogStore& store, const BulkEntryDraft& draft);

    // Discards the draft without asking: the overlay's close, Escape and Cancel.
    void close();

private:
    void refresh();

    WorklogStore& m_store;
    QUuid m_draftID;
    std::vector<BulkEntryRowView*> m_rows;
    QScrollArea* m_list = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace kavel
