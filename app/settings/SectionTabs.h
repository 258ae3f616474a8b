#pragma once

#include "settings/SettingsRows.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kavel {

class KavelButton;

// The two tab buttons over a tabbed pane: the one standing for the current value is prominent,
// and pressing a tab chooses its value.
class SectionTabs final : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        SettingsText title;
        QString identifier;
    };

    // The first tab stands for false, the second for true.
    SectionTabs(std::vector<Tab> tabs, bool selection, std::function<void(bool)> choose, QWidget* parent = nullptr);

    void setSelection(bool selection);

private:
    std::vector<KavelButton*> m_buttons;
};

} // namespace kavel
