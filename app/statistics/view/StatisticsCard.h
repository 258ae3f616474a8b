#pragma once

#include <QWidget>

class QVBoxLayout;

namespace kavel {

// The card every block of the statistics screens sits in: a title and a one-line subtitle over
// the caller's content, on the statistics surface with its hairline border.
class StatisticsCard : public QWidget {
    Q_OBJECT
public:
    // Title and subtitle as shown (already rendered); an empty subtitle shows nothing.
    StatisticsCard(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
};

} // namespace kavel
