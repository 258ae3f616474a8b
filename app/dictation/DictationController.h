#pragma once

#include "dictation/DictationButton.h"
#include "dictation/DictationShortcut.h"
#include "dictation/engine/LocalDictation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace kavel {

class Defaults;

// What the failure alert of an on-device dictation shows and offers.
struct DictationFailure {
    QString message;
    std::optional<QString> recoveredText;
    // Starts the dictation again in the same field; does nothing once that field is gone.
    std::function<void()> retry;
    // The recovery card for the alert, its retry given by the alert (which closes first).
    std::function<QWidget*(QWidget* parent, std::function<void()> retry)> card;
};

// The one router of dictation in the process: follows which text field of the key window has the
// focus, answers the dictation shortcuts and the microphone button beside that field, and runs
// on-device dictation into the field, inserting the transcript only while the field is as it
// was. Lives on the GUI thread; `changed` follows every change of its published values.
class DictationController final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Where the shortcuts are kept; without one they are not stored.
        Defaults* defaults = nullptr;
        // True while the key window works on a practice store with dictation switched off.
        std::function<bool()> practiceRefuses;
        // The refusal sound; the desktop's beep unless given.
        std::function<void()> beep;
        // The sheet that explains how to set dictation up, on the key window; the widget alert
        // unless given.
        std::function<void(QWidget* window)> presentSetup;
        // The alert of a failed dictation, on the field's window; the widget alert unless given.
        std::function<void(QWidget* window, const DictationFailure& failure)> presentFailure;
        // The setup alert's way to the dictation settings.
        std::function<void()> openDictationSettings;
    };

    static inline const QString aiEntryInput = QStringLiteral("aiEntryInput");

    DictationController(LocalDictation::Parts speech, Environment environment, QObject* parent = nullptr);
    ~DictationController() override;

    // The controller the application made; null before that and after it ended.
    static DictationController* shared();

    LocalDictation& localSpeech() const { return *m_localSpeech; }

    // --- published
    bool canDictate() const { return m_canDictate; }
    const DictationShortcuts& shortcuts() const { return m_shortcuts; }
    const std::optional<DictationShortcutTarget>& recordingTarget() const { return m_recordingTarget; }
    const std::optional<QString>& shortcutError() const { return m_shortcutError; }
    const std::optional<DictationShortcutTarget>& activeTarget() const { return m_activeTarget; }
    int successfulLocalInsertions() const { return m_successfulLocalInsertions; }
    // Null until first shown; it lives in the key window and goes with it.
    DictationButton* accessory() const { return m_accessory; }

    // --- dictation
    // The button's and the Edit menu's command: starts for the focused field, or stops.
    void start();
    void startDictation(DictationShortcutTarget target);
    void stopDictation();
    // Starts or stops dictation into the key window's visible field with that object name.
    void toggleDictation(const QString& editorIdentifier);
    // The field of `window` a dictation would go into, or null.
    QWidget* editor(QWidget* window) const;
    // The field the on-device dictation in progress writes into; null when none runs or the
    // field is gone.
    QWidget* dictatedEditor() const { return m_speechEditor; }

    // --- shortcuts
    DictationShortcut shortcut(DictationShortcutTarget target) const;
    void beginRecording(DictationShortcutTarget target);
    // Ends a shortcut recording unchanged and clears its message.
    void endShortcutRecording();
    // A key press in the window that records a shortcut.
    void record(const QKeyEvent& event, DictationShortcutTarget target);
    void assignShortcut(const DictationShortcut& shortcut, DictationShortcutTarget target);
    void resetShortcut(DictationShortcutTarget target);
    void saveShortcuts();
    static DictationShortcuts loadShortcuts(const Defaults* defaults);
    // The guided introduction's practice: while a baseline is set, changes are not stored.
    const std::optional<DictationShortcuts>& practiceBaseline() const { return m_practiceBaseline; }
    void beginPractice();
    void endPractice(bool keep);

    // The application quits: the running dictation ends and its recordings are deleted.
    void shutDown();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyEvent(QWidget* receiver, QKeyEvent& event);
    // Puts the key watch ahead of the application's other watchers.
    void hearKeysFirst();
    // Dictates into the field as soon as its window has the keyboard.
    void startOnceActive(const QPointer<QWidget>& window, const QPointer<QWidget>& field);
    // The button stands over `field`'s lines (none: over no field's) and takes `room` at their end.
    void coverField(QWidget* field, int room);
    void scheduleRefresh();
    void refresh();
    void engineChanged();
    bool insertTranscript(const QString& transcript, const QPointer<QWidget>& window, const QPointer<QWidget>& field,
                          const std::shared_ptr<class DictationDestination>& destination);
    QWidget* targetedEditor(DictationShortcutTarget target, QWidget* window) const;
    void showButton(QWidget* window, QWidget* field);
    void hideButton();
    void showFailure();
    void setActiveTarget(std::optional<DictationShortcutTarget> target);
    void setCanDictate(bool value);
    bool refuses() const;
    bool isAccessory(const QObject* object) const;

    Environment m_environment;
    std::unique_ptr<LocalDictation> m_localSpeech;
    QPointer<QWidget> m_speechWindow;
    QPointer<QWidget> m_speechEditor;
    QPointer<QObject> m_speechOwner;
    QString m_speechOriginal;
    bool m_canDictate = false;
    DictationShortcuts m_shortcuts;
    std::optional<DictationShortcutTarget> m_recordingTarget;
    std::optional<QString> m_shortcutError;
    std::optional<DictationShortcutTarget> m_activeTarget;
    int m_successfulLocalInsertions = 0;
    bool m_refreshPending = false;
    QPointer<DictationButton> m_accessory;
    // The field whose corner the button stands in, its text kept clear of it.
    QPointer<QWidget> m_coveredField;
    QPointer<QWidget> m_recordingWindow;
    // The coming key press is another window's: its override ended the shortcut recording.
    bool m_passOnPress = false;
    std::optional<DictationShortcuts> m_practiceBaseline;
};

} // namespace kavel
