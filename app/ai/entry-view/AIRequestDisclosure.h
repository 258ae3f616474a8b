#pragma once

#include "ai/model/AIRequestRecord.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace kavel {

class PlainButton;

// Every request of an AI run as it was sent and answered, behind a collapsed group: the prompt,
// the input and, once there, the answer and the verdict of the checks. Shows and never changes
// the records; the texts are selectable as they are.
class AIRequestDisclosure final : public QWidget {
    Q_OBJECT
public:
    explicit AIRequestDisclosure(QWidget* parent = nullptr);

    void setRequests(const std::vector<AIRequestRecord>& requests);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

private:
    void rebuild();

    std::vector<AIRequestRecord> m_requests;
    bool m_expanded = false;
    PlainButton* m_toggle = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_blocks = nullptr;
};

} // namespace kavel
