#pragma once

// A widget of a fixed natural size, for tests of layouts that place children by their size hints.
#include <QSize>
#include <QWidget>

namespace kavel::test {

class Box final : public QWidget {
public:
    explicit Box(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace kavel::test
