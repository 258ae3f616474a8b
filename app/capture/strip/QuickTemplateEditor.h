#pragma once

#include "domain/models/TimeBlock.h"

#include <QWidget>

#include <functional>

namespace kavel {

class TemplateForm;
class WorklogStore;

// Changes the title and the duration of one quick template. Save stays disabled once the
// template is gone from the store; the edits live only as long as the editor.
class QuickTemplateEditor final : public QWidget {
    Q_OBJECT
public:
    QuickTemplateEditor(WorklogStore& store, const QuickTemplate& quickTemplate, std::function<void()> dismiss,
                        QWidget* parent = nullptr);

    TemplateForm* form() const { return m_form; }

private:
    bool templateExists() const;
    void save();

    WorklogStore& m_store;
    QuickTemplate m_template;
    std::function<void()> m_dismiss;
    TemplateForm* m_form = nullptr;
};

} // namespace kavel
