#pragma once

#include "settings/SettingsPaneRow.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace kavel {

class AppAppearance;
class MinuteTimeField;
class SymbolView;

// How the application looks: always light, always dark, as the system, or switching at two times
// of the day. It writes the appearance, which stores and applies every change itself.
class AppearancePane final : public QWidget {
    Q_OBJECT
public:
    AppearancePane(const SettingsContext& context, QWidget* parent = nullptr);

private:
    void refresh();

    AppAppearance& m_appearance;
    QComboBox* m_mode = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_schedule = nullptr;
    MinuteTimeField* m_lightStart = nullptr;
    MinuteTimeField* m_darkStart = nullptr;
    QLabel* m_scheduleNote = nullptr;
    SymbolView* m_currentSymbol = nullptr;
    QLabel* m_current = nullptr;
};

} // namespace kavel
