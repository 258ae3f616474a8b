#pragma once

#include <QWidget>

class QLabel;

namespace kavel {

class LocalAIController;
class SymbolView;

// Two lines that say which engine runs the AI window's requests and what leaves the computer.
class AIProcessingNotice final : public QWidget {
    Q_OBJECT
public:
    explicit AIProcessingNotice(LocalAIController& controller, QWidget* parent = nullptr);

private:
    void refresh();

    LocalAIController& m_controller;
    SymbolView* m_symbol = nullptr;
    QLabel* m_provider = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace kavel
