#pragma once

#include "settings/SettingsPaneRow.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace kavel {

class KavelButton;
class SymbolView;

// The first pane: the guided introduction, starting at login, the interface language and, when
// the application has one, the updates section.
class GeneralPane final : public QWidget {
    Q_OBJECT
public:
    GeneralPane(const SettingsContext& context, QWidget* parent = nullptr);

private:
    void updateLoginItem();
    void updateBusy();

    SettingsContext m_context;
    KavelButton* m_onboarding = nullptr;
    QCheckBox* m_launchAtLogin = nullptr;
    QLabel* m_loginProgram = nullptr;
    QLabel* m_loginStale = nullptr;
    QLabel* m_loginError = nullptr;
    SymbolView* m_statusSymbol = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_language = nullptr;
};

} // namespace kavel
