#pragma once

#include "dictation/DictationShortcut.h"
#include "settings/SettingsRows.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QLabel;

namespace kavel {

class DictationController;
class KavelButton;

// The Settings window's dictation pane: the three dictation shortcuts, each recorded anew by a
// click on it or put back to its default, the refusal of a recorded key, and the settings of
// on-device dictation. Going out of view ends a shortcut recording and the model test.
class DictationPane final : public QWidget {
    Q_OBJECT
public:
    explicit DictationPane(DictationController& dictation, QWidget* parent = nullptr);
    ~DictationPane() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* dictationShortcutRow(DictationShortcutTarget target, SettingsText title, const QString& identifier);
    void refresh();
    void leave();

    QPointer<DictationController> m_dictation;
    std::map<DictationShortcutTarget, KavelButton*> m_buttons;
    QLabel* m_error;
};

} // namespace kavel
