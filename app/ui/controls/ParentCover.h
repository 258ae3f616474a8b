#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kavel {

// Keeps a widget covering its parent: refits it when the parent resizes and follows it to a new
// parent. Owned by the covered widget; the default fit leaves a widget alone that a layout places.
class ParentCover final : public QObject {
public:
    // `fit` replaces the default fit (the parent's whole rect, raised to the top).
    explicit ParentCover(QWidget* covered, std::function<void()> fit = {});

    // Fits the covered widget to its parent now.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToParent();

    QWidget* m_covered;
    std::function<void()> m_fit;
};

} // namespace kavel
