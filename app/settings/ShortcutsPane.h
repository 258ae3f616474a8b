#pragma once

#include "settings/SettingsPaneRow.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace kavel {

// The capture pane's second tab: the system-wide key of the quick capture, and a button that
// opens the capture now.
class ShortcutsPane final : public QWidget {
    Q_OBJECT
public:
    ShortcutsPane(const SettingsContext& context, QWidget* parent = nullptr);

private:
    void refresh();

    SettingsContext m_context;
    QCheckBox* m_enabled = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace kavel
