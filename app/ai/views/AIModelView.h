#pragma once

#include "foundation/core/CancellationToken.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kavel {

class KavelButton;
class LocalAIController;
class ToneLabel;

// Where AI work runs and what it needs: the provider, for the cloud the model and the API key
// (check and save, check again, remove), for the on-device model its download and removal.
// Keeps no AI state of its own: every line reads the controller, every button calls it. The
// typed key lives only in the field, which is emptied after a save (also one the keyring
// answered late), a removal and when the view is hidden; hiding it also cancels the running check.
class AIModelView final : public QWidget {
    Q_OBJECT
public:
    explicit AIModelView(LocalAIController& controller, QWidget* parent = nullptr);
    ~AIModelView() override;

    // A byte count as the views show sizes: decimal units, one fraction digit, in the interface
    // language.
    static QString byteText(std::int64_t bytes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* buildOpenAI();
    QWidget* buildLocal();
    void refresh();
    void saveKey();
    void verifyKey();
    void removeKey();

    LocalAIController& m_controller;
    std::optional<CancellationToken> m_keyTask;

    QLabel* m_providerLabel = nullptr;
    KavelButton* m_openAISegment = nullptr;
    KavelButton* m_localSegment = nullptr;
    QWidget* m_openAI = nullptr;
    QWidget* m_local = nullptr;
    QWidget* m_busy = nullptr;
    QLabel* m_error = nullptr;

    QLabel* m_keyStatus = nullptr;
    QLabel* m_modelLabel = nullptr;
    QComboBox* m_model = nullptr;
    QLabel* m_billing = nullptr;
    QLabel* m_privacy = nullptr;
    QLineEdit* m_key = nullptr;
    KavelButton* m_save = nullptr;
    QLabel* m_keyPlace = nullptr;
    QLabel* m_checkNote = nullptr;
    QWidget* m_checking = nullptr;
    QLabel* m_checkingText = nullptr;
    QWidget* m_feedback = nullptr;
    QLabel* m_feedbackText = nullptr;
    QWidget* m_keyButtons = nullptr;
    KavelButton* m_verify = nullptr;
    KavelButton* m_remove = nullptr;
    QLabel* m_hint = nullptr;

    QLabel* m_localTitle = nullptr;
    QLabel* m_localStatus = nullptr;
    QLabel* m_modelLine = nullptr;
    QLabel* m_requirement = nullptr;
    QLabel* m_hardware = nullptr;
    QWidget* m_downloadRunning = nullptr;
    QProgressBar* m_progress = nullptr;
    KavelButton* m_cancelDownload = nullptr;
    QLabel* m_downloadNote = nullptr;
    KavelButton* m_download = nullptr;
    QLabel* m_storedSize = nullptr;
    KavelButton* m_removeModel = nullptr;
};

} // namespace kavel
