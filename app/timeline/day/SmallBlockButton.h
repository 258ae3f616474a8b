#pragma once

#include <QAbstractButton>

#include <functional>

namespace kavel {

// A card's small icon action: a 24 x 24 square whose whole area takes the click.
class SmallBlockButton final : public QAbstractButton {
    Q_OBJECT
public:
    SmallBlockButton(QString symbol, const QString& helpText, std::function<void()> action, QWidget* parent);

    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

} // namespace kavel
