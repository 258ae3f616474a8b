#pragma once

#include "workflows/reports/OverlayParts.h"
#include "workflows/search/SearchResultRow.h"

#include "calendar/model/DelayedCall.h"
#include "domain/features/WorklogReport.h"
#include "foundation/core/Date.h"
#include "store/WorklogSearchScope.h"
#include "ui/controls/WorklogTextField.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QScrollArea;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class KavelIconButton;
class WorklogStore;

// The in-window search over the whole log: a query, a period and an entry-kind filter, and the
// store's reference filter as a chip; the hits newest day first, moved through with the arrow
// keys and opened on their day with Return or a click. Starts afresh every time it is created.
//
// Typing changes the query at once, but the hit list follows only once the keys pause for
// `debounce`, so that a long log never makes typing wait; Return and the arrows always act on
// the hits of the query as typed.
class WorklogSearchView final : public OverlayHost {
public:
    static constexpr std::chrono::milliseconds debounce{120};
    // Rows are built in pages as they are scrolled or moved into view.
    static constexpr qsizetype rowPage = 12;

    WorklogSearchView(WorklogStore& store, Date now, QWidget* parent = nullptr);
    WorklogSearchView(WorklogStore& store, Date now, DelayedCallScheduler scheduler, QWidget* parent = nullptr);
    ~WorklogSearchView() override;

    void setNow(Date now);

    const QString& query() const { return m_query; }
    WorklogSearchScope scope() const { return m_scope; }
    const std::optional<BlockKind>& kind() const { return m_kind; }
    const std::optional<QUuid>& selectedResultID() const { return m_selectedResultID; }
    // The hit highlighted and opened by Return: the chosen one while it is a hit, else the first.
    std::optional<QUuid> effectiveSelection() const;
    // The rows built so far (the hits they show are the list's first ones).
    qsizetype builtRows() const { return m_builtRows; }
    // The hits the list shows: the store's own answer, shared rather than copied.
    const WorklogSearchResults& shownHits() const { return m_shown; }

private:
    WorklogSearchResults hits() const;
    std::optional<QUuid> selectionAmong(const WorklogSearchResults& current) const;
    bool hasFilters() const;
    void openSelected();
    void moveSelection(int step);
    void clearQuery();
    void resetFilters();
    void open(const WorklogSearchResult& hit);
    void queryEdited(const QString& text);
    void filtersChanged();

    void build();
    QWidget* searchRow();
    QWidget* filterRow();
    QWidget* statusRow();
    void refreshChip();
    void refreshResults();
    void refreshSelection();
    void buildMoreRows(qsizetype atLeast);
    SearchResultRow::Texts rowTexts(const WorklogSearchResult& hit) const;
    QWidget* emptyState();
    static QString statusLabel(BlockKind kind);
    WorklogTextField fieldSpec();

    WorklogStore& m_store;
    Date m_now;
    DelayedCallScheduler m_scheduler;
    std::unique_ptr<DelayedCall> m_pendingRefresh;

    QString m_query;
    WorklogSearchScope m_scope = WorklogSearchScope::allTime;
    std::optional<BlockKind> m_kind;
    std::optional<QUuid> m_selectedResultID;
    QUuid m_fieldGeneration = QUuid::createUuid();

    // The hits the list shows (as of the last refresh).
    WorklogSearchResults m_shown;
    QWidget* m_chip = nullptr;
    QWidget* m_chipHolder = nullptr;
    WorklogTextField::FocusTextField* m_field = nullptr;
    QWidget* m_fieldHolder = nullptr;
    KavelIconButton* m_clearButton = nullptr;
    QButtonGroup* m_scopeButtons = nullptr;
    QComboBox* m_kindPicker = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_resultArea = nullptr;
    QScrollArea* m_resultScroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_empty = nullptr;
    KavelButton* m_statusReset = nullptr;
    // Every row made so far, in list order; the first m_builtRows show m_shown's first hits.
    std::vector<SearchResultRow*> m_rowWidgets;
    qsizetype m_builtRows = 0;
};

} // namespace kavel
