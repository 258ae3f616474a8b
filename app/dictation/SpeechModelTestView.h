#pragma once

#include "speech/SpeechModelVariant.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class LocalDictation;

// The model test of the dictation settings: one short test recording, transcribed by each
// downloaded variant in turn, the texts and recognition times side by side. It shows what the
// engine's model trial holds and keeps nothing of its own.
class SpeechModelTestView final : public QWidget {
    Q_OBJECT
public:
    explicit SpeechModelTestView(LocalDictation& speech, QWidget* parent = nullptr);

    // Shows the model trial as the engine holds it now.
    void refresh();

private:
    QWidget* resultCard(SpeechModelVariant variant);

    LocalDictation& m_speech;
    QLabel* m_heading;
    QLabel* m_intro;
    QLabel* m_sample;
    // While a test runs.
    QWidget* m_running;
    QLabel* m_recordingStatus;
    KavelButton* m_stop;
    QProgressBar* m_spinner;
    QLabel* m_phase;
    KavelButton* m_cancel;
    QWidget* m_input;
    QLabel* m_source;
    QProgressBar* m_level;
    QLabel* m_signal;
    // While none runs.
    QWidget* m_actions;
    KavelButton* m_record;
    KavelButton* m_compare;
    KavelButton* m_clear;
    QVBoxLayout* m_failureSlot;
    QPointer<QWidget> m_failure;
    std::optional<QString> m_failureText;
    QLabel* m_hint;
    std::map<SpeechModelVariant, QWidget*> m_results;
    std::map<SpeechModelVariant, QLabel*> m_resultTitles;
    std::map<SpeechModelVariant, QLabel*> m_resultTimes;
    std::map<SpeechModelVariant, QLabel*> m_resultTexts;
    QLabel* m_footnote;
};

} // namespace kavel
