#pragma once

#include "dictation/microphone/MicrophoneInventory.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace kavel {

class LocalDictation;
class MicrophoneInputs;

// The card after a failed dictation or model test: the failure, a hint for its reason, and only
// the actions that help with that reason. Its host decides what trying again and checking the
// model mean there; without `configure` a missing model is loaded from the card itself, unless
// the host offers that download already.
class DictationRecoveryView final : public QWidget {
    Q_OBJECT
public:
    DictationRecoveryView(LocalDictation& speech, MicrophoneInputs& inputs, const QString& message,
                          std::function<void()> retry, std::function<void()> configure = {}, QWidget* parent = nullptr);

    // Records from `source` and tries again; nothing while the engine is busy or when the
    // source is no longer there.
    void selectAndRetry(const MicrophoneSource& source);

    // A host that shows a download button of its own beside the card: the card offers none.
    void leaveDownloadToHost();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void openSoundSettings();

    LocalDictation& m_speech;
    MicrophoneInputs& m_inputs;
    QString m_message;
    // The desktop's sound settings program, looked up once for the card's life; empty for none.
    QString m_soundProgram;
    std::function<void()> m_retry;
    std::function<void()> m_configure;
    bool m_hostDownloads = false;
    QLabel* m_messageLabel;
    QLabel* m_hint;
    QWidget* m_actions;
    QPushButton* m_permission;
    QPushButton* m_model;
    QPushButton* m_retryButton;
    QToolButton* m_switch;
    QPushButton* m_sound;
    QPushButton* m_builtIn;
};

} // namespace kavel
