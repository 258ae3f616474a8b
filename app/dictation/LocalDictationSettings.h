#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class LocalDictation;
class MicrophoneInputPicker;
class SpeechModelOption;
class SpeechModelTestView;

// The settings of on-device dictation over one engine: the switch, the microphone, the three
// speech models with their files, the state of a download, the last failure, a transcript that
// did not reach its field, and the model test. Every element shows what the engine publishes and
// every control asks the engine; the engine refuses what its phase does not allow. Going out of
// view ends the model test.
class LocalDictationSettings final : public QWidget {
    Q_OBJECT
public:
    explicit LocalDictationSettings(LocalDictation& speech, QWidget* parent = nullptr);
    ~LocalDictationSettings() override;

    // The failure card of this view, whose retry starts a test recording.
    static QWidget* errorMessage(LocalDictation& speech, const QString& message, QWidget* parent);
    // "Download wird geprüft", the phase, or whether the selected model is downloaded.
    QString statusLabel() const;
    // The page of the selected model on the hub; none while the catalogue offers no such model.
    std::optional<QUrl> modelPage() const;

    // Opens the model's page and the licence; the desktop's browser unless set.
    std::function<void(const QUrl&)> openLink;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildSwitch(LocalDictation& speech, QVBoxLayout& column);
    void buildModels(LocalDictation& speech, QVBoxLayout& column);
    void buildStatus(QVBoxLayout& column);
    void buildTranscript(QVBoxLayout& column);
    void buildNotes(QVBoxLayout& column);
    void refresh();

    QPointer<LocalDictation> m_speech;
    QCheckBox* m_enabled;
    QLabel* m_heading;
    QLabel* m_intro;
    MicrophoneInputPicker* m_microphone;
    QWidget* m_models;
    QLabel* m_modelsHeading;
    QLabel* m_modelsIntro;
    QLabel* m_storageTotal;
    std::vector<SpeechModelOption*> m_options;
    QLabel* m_status;
    QProgressBar* m_removing;
    KavelButton* m_cancel;
    KavelButton* m_download;
    QWidget* m_progressBlock;
    QProgressBar* m_progress;
    QLabel* m_progressBytes;
    QLabel* m_percent;
    QLabel* m_statusNote;
    QVBoxLayout* m_failureSlot;
    QPointer<QWidget> m_failure;
    std::optional<QString> m_failureText;
    QWidget* m_transcriptBlock;
    QLabel* m_transcript;
    KavelButton* m_copy;
    SpeechModelTestView* m_test;
    QLabel* m_privacy;
    QLabel* m_systemNote;
    QPushButton* m_modelLink;
    QPushButton* m_licenceLink;
    QLabel* m_credit;
};

} // namespace kavel
