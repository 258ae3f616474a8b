#pragma once

#include "ai/entry/EntryDictation.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace kavel::test {

// A dictation the test drives: it sets the values and the phase; toggles and cancels are
// counted.
class FakeEntryDictation final : public EntryDictation {
public:
    Phase phase() const override { return m_phase; }
    bool enabled() const override { return localEnabled; }
    bool isDictating() const override
    {
        return m_phase == Phase::preparing || m_phase == Phase::recording || m_phase == Phase::transcribing ||
               m_phase == Phase::cancelling || m_phase == Phase::startingRecording;
    }
    QString phaseLabel() const override { return label; }
    double inputLevel() const override { return level; }
    double elapsed() const override { return seconds; }
    QString recordingSource() const override { return source; }
    std::optional<QString> error() const override { return failure; }
    bool errorInModelTest() const override { return failureInModelTest; }
    std::optional<QString> recoveredText() const override { return recovered; }
    void cancel() override { ++cancels; }
    std::optional<Target> activeTarget() const override { return target; }
    int successfulLocalInsertions() const override { return insertions; }
    QString focusedShortcutText() const override { return QStringLiteral("⌃⇧D"); }
    // Starts or stops as the real controller does: the editor of that name in the active window
    // takes the keyboard first.
    void toggleDictation(const QString& editorIdentifier) override
    {
        toggles << editorIdentifier;
        if (QWidget* window = QApplication::activeWindow()) {
            auto* editor = window->findChild<QWidget*>(editorIdentifier);
            if (editor && editor->isVisible())
                editor->setFocus(Qt::OtherFocusReason);
        }
    }
    std::optional<QString> keyWindowTarget() const override { return keyTarget; }
    // A choice box inside a row, as the real picker is.
    QWidget* makeMicrophonePicker(const QString& identifier, QWidget* parent) override
    {
        auto* picker = new QWidget(parent);
        auto* row = new QHBoxLayout(picker);
        row->addWidget(new QLabel(QStringLiteral("Mikrofon"), picker));
        auto* choice = new QComboBox(picker);
        choice->setObjectName(identifier);
        choice->setAccessibleName(QStringLiteral("Mikrofon"));
        choice->addItem(QStringLiteral("Automatisch"));
        row->addWidget(choice);
        return picker;
    }
    QWidget* makeRecoveryCard(const QString& message, std::function<void()> retryAction,
                              std::function<void()> configureAction, QWidget* parent) override
    {
        retry = std::move(retryAction);
        configure = std::move(configureAction);
        return new QLabel(message, parent);
    }
    QWidget* makeSettings(QWidget* parent) override { return new QLabel(QStringLiteral("Einstellungen"), parent); }

    void setPhase(Phase phase)
    {
        m_phase = phase;
        Q_EMIT changed();
        Q_EMIT phaseChanged(phase);
    }

    bool localEnabled = true;
    QString label = QStringLiteral("Bereit");
    double level = 0;
    double seconds = 0;
    QString source;
    std::optional<QString> failure;
    bool failureInModelTest = false;
    std::optional<QString> recovered;
    std::optional<Target> target;
    int insertions = 0;
    std::optional<QString> keyTarget;
    QStringList toggles;
    int cancels = 0;
    std::function<void()> retry;
    std::function<void()> configure;

private:
    Phase m_phase = Phase::idle;
};

} // namespace kavel::test
