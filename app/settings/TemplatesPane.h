#pragma once

#include "settings/SettingsPaneRow.h"

#include <QUuid>
#include <QWidget>

#include <map>

class QLineEdit;
class QVBoxLayout;

namespace kavel {

class NumberPicker;
class PlainButton;
class TemplateRow;

// The capture pane's first tab: the quick templates, one row each in the store's order, and a
// card that adds a new one at the end.
class TemplatesPane final : public QWidget {
    Q_OBJECT
public:
    TemplatesPane(const SettingsContext& context, QWidget* parent = nullptr);

    // The row of a template; null when it has none.
    TemplateRow* row(const QUuid& id) const;

private:
    void syncRows();
    void updateNewTemplate();
    void add();

    SettingsContext m_context;
    QVBoxLayout* m_list = nullptr;
    std::map<QUuid, TemplateRow*> m_rows;
    QLineEdit* m_newTitle = nullptr;
    NumberPicker* m_newDuration = nullptr;
    PlainButton* m_add = nullptr;
};

} // namespace kavel
