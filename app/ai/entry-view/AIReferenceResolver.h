#pragma once

#include "ai/model/AIUnresolvedReference.h"
#include "ui/controls/WorklogTextField.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kavel {

// Turns the first "#" or "@" word of a text that is not yet a reference into a known reference,
// a new one, or plain text. Works only through the binding; shows nothing when the text holds
// no such word, and moves on to the next one after each change.
class AIReferenceResolver final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t candidateLimit = 8;

    AIReferenceResolver(WorklogTextField::TextBinding text, std::function<std::vector<WorklogReference>()> known,
                        QWidget* parent = nullptr);

    // Takes the bound text in again.
    void refresh();
    const std::optional<AIUnresolvedReference>& first() const { return m_first; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void write(const QString& text);

    WorklogTextField::TextBinding m_text;
    std::function<std::vector<WorklogReference>()> m_known;
    std::optional<AIUnresolvedReference> m_first;
    QLabel* m_title = nullptr;
    QWidget* m_candidates = nullptr;
    QVBoxLayout* m_candidateRows = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_plain = nullptr;
};

} // namespace kavel
