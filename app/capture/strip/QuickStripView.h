#pragma once

#include "domain/models/RecentActivity.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class QToolButton;

namespace kavel {

class CapturePopover;
class KavelButton;
class QuickTemplateEditor;
class TemplateChip;
class TemplateForm;
class WorklogStore;

// The one-row bar above the timeline: the quick templates as chips, the button of the
// new-template form, the recently used activities and four quick durations. It starts entries
// and keeps the templates only through store operations; the new-template form's typed values
// and the template being edited are its own and outlive their popovers.
class QuickStripView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t quickDurations[] = {15, 30, 45, 60};
    static constexpr std::int64_t recentLimit = 5;

    // `now` is the host's clock time; it follows with setNow.
    QuickStripView(WorklogStore& store, Date now, QWidget* parent = nullptr);
    ~QuickStripView() override;

    void setNow(Date now);

    std::vector<TemplateChip*> chips() const;
    QScrollArea* chipScroller() const { return m_scroller; }
    // The open forms, null while closed.
    TemplateForm* newTemplateForm() const;
    QuickTemplateEditor* templateEditor() const;
    const std::optional<QuickTemplate>& editingTemplate() const { return m_editingTemplate; }
    QMenu* recentMenu() const { return m_recentMenu; }

    // Opens the editor popover for the template; none closes it.
    void setEditingTemplate(const std::optional<QuickTemplate>& quickTemplate);

private:
    void rebuildChips();
    void rebuildRecent();
    void refreshEnablement();
    void syncTemplateForm();
    void saveNewTemplate();

    WorklogStore& m_store;
    Date m_now;
    // The new-template form's values.
    QString m_newTitle;
    std::int64_t m_newDuration = 15;
    std::optional<QuickTemplate> m_editingTemplate;
    std::vector<QUuid> m_templateIDs;
    std::vector<RecentActivity> m_recent;

    QScrollArea* m_scroller = nullptr;
    QWidget* m_chipsBox = nullptr;
    QHBoxLayout* m_chipsRow = nullptr;
    KavelButton* m_addButton = nullptr;
    QWidget* m_recentSeparator = nullptr;
    QToolButton* m_recentButton = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::vector<QAbstractButton*> m_durationButtons;
    QPointer<CapturePopover> m_formPopover;
    QPointer<TemplateForm> m_form;
    QPointer<CapturePopover> m_editorPopover;
    QPointer<QuickTemplateEditor> m_editor;
};

} // namespace kavel
