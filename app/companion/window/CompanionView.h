#pragma once

#include "companion/model/CompanionInterval.h"
#include "reference-editor/ReferenceEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kavel {

class CompanionAlerts;
class CompanionCharacterView;
class CompanionController;
class ReferenceTextView;

// The content of "Kavelys Zuhause": the header, then either the compact bar or the return bar,
// the area switch, the figure's prompt, the scrolling column (introduction, the selected
// session's editor or the day around now, error and feedback), the actions row and the daylight
// summary. It keeps no state of its own: it follows the controller and the store, and every
// control changes a controller property or calls one of its actions.
class CompanionView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        CompanionAlerts* alerts = nullptr;
        // Opens the Settings window.
        std::function<void()> openSettings;
        // Brings the main window forward.
        std::function<void()> openMain;
        std::function<bool()> reduceMotion;
    };

    CompanionView(CompanionController& controller, Services services, QWidget* parent = nullptr);
    ~CompanionView() override;

    // Builds the parts again from the controller's and the store's current state (the view does
    // this itself after every change they report).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    QWidget* buildHeader();
    QWidget* buildCompactBar();
    QWidget* buildReturnBar();
    QWidget* buildAreaSwitch();
    QWidget* buildPrompt();
    QWidget* buildIntroduction();
    void buildEditor(QVBoxLayout* column);
    QWidget* buildReview();
    void buildContext(QVBoxLayout* column);
    QWidget* buildActions();
    QWidget* buildDaylight();
    void ensureEditors();
    void removeInterval(const QUuid& id);
    void setIntervalDate(const QUuid& id, bool start, const QDateTime& value);

    CompanionController& m_controller;
    Services m_services;
    bool m_refreshPending = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    // The three editors live as long as the selected session does, so that typing keeps its
    // caret, selection and undo history across the view's refreshes.
    std::optional<QUuid> m_editorSession;
    std::array<ReferenceEditor, 3> m_editors;
    QPointer<ReferenceTextView> m_title;
    QPointer<ReferenceTextView> m_references;
    QPointer<ReferenceTextView> m_note;
    QPointer<QWidget> m_editorHost;
    std::optional<QString> m_scrolledTo;
    QPointer<QScrollArea> m_scroll;
};

} // namespace kavel
