#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace kavel {

class MicrophoneInputs;

// The choice of the input dictation records from: automatic (the system's default input at the
// moment a recording starts) or one of the sound server's sources, a vanished choice still shown
// as such. Reads the inputs afresh whenever it is shown; choosing stores the choice at once.
class MicrophoneInputPicker final : public QWidget {
    Q_OBJECT
public:
    // Compact leaves the help text out; `identifier` names the choice box.
    MicrophoneInputPicker(MicrophoneInputs& inputs, bool compact, const QString& identifier, QWidget* parent = nullptr);

    // While busy the choice cannot be changed.
    void setBusy(bool busy);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    MicrophoneInputs& m_inputs;
    QLabel* m_title;
    QComboBox* m_choice;
    QLabel* m_help = nullptr;
    QLabel* m_unavailable;
    QLabel* m_audioMissing;
};

} // namespace kavel
