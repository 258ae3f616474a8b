#pragma once

#include "companion/model/CompanionInterval.h"
#include "companion/model/CompanionJournal.h"
#include "reference-editor/ReferenceEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QHBoxLayout;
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
    struct Daylight {
        bool complete = false;
        std::int64_t elapsed = 0;
        std::int64_t documented = 0;
        std::int64_t open = 0;
        QString week;
    };

    void scheduleRefresh();
    // What the body shows apart from the values that follow the clock in place: equal keys
    // need no new body.
    QString layoutKey() const;
    // What the speech status block and the dictation's lock show, the level aside.
    QString speechKey() const;
    // The model still has to be set up for a dictation that is switched on and rests.
    bool offersSpeechSetup() const;
    // Moves the running times and the daylight figures to the controller's state, or rebuilds
    // the body when more than those changed.
    void follow();
    Daylight daylight() const;
    static QString daylightState(const Daylight& d);
    static void setDaylightBar(QProgressBar& bar, const Daylight& d);
    QWidget* buildHeader();
    QWidget* buildCompactBar();
    QWidget* buildReturnBar();
    QWidget* buildAreaSwitch();
    QWidget* buildPrompt();
    QWidget* buildIntroduction();
    void buildEditor(QVBoxLayout* column);
    // A caption over an editor with the button that dictates into it.
    QHBoxLayout* labelRow(const QString& text, bool note, QWidget* parent);
    // The dictation's phase with a way to cancel it and, while it records, the microphone's
    // level and name; its failure, a transcript it kept and the way to set it up. None when
    // there is nothing to show.
    QWidget* buildSpeechStatus(QWidget* parent);
    QWidget* buildReview();
    // The card of a meeting session whose planned end has passed, or one card per meeting the
    // companion may switch to; none when there is neither.
    QWidget* buildCalendarHint(QWidget* parent);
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
    // The anchor the column is to bring to its middle once built.
    std::optional<QString> m_scrollTarget;
    QPointer<QScrollArea> m_scroll;
    // What the current body was built from: its layout key and the journal without checkpoints.
    QString m_shownKey;
    CompanionJournal m_shownJournal;
    // The parts that follow the clock without a new body.
    QPointer<QLabel> m_duration;
    QPointer<QLabel> m_returnTime;
    QPointer<QLabel> m_miniTime;
    QPointer<QLabel> m_daylightState;
    QPointer<QProgressBar> m_daylightBar;
    QPointer<QProgressBar> m_speechLevel;
    QPointer<CompanionCharacterView> m_figure;
};

} // namespace kavel
