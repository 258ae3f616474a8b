#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace kavel {

class KavelIconButton;
class ParentCover;

// The in-window modal panel over a window's content: a dimmed backdrop, a titled card with a
// close button, a scrolling body and an optional row of actions. The close action is the only
// way out (close button, a click on the backdrop, Escape); the caller then removes the overlay.
// It covers its parent unless a layout places it.
class WorklogOverlay final : public QWidget {
    Q_OBJECT
public:
    // `title` may hold reference markup; it is shown flattened. The overlay takes over `actions`
    // (may be null: no row) and the `content` widgets, which it stacks in the body.
    WorklogOverlay(const QString& title, int width, std::function<void()> close, QWidget* actions, int height,
                   const QString& scrollIdentifier, const QList<QWidget*>& content, QWidget* parent = nullptr);

    // The card's size in a space of `available`: the preferred size, but no more than the space
    // less 16 on each side, unless that leaves less than 240 x 100.
    static QSize panelSize(QSize available, int width, int height);

    QWidget* panel() const { return m_panel; }
    QScrollArea* scrollArea() const { return m_scroll; }
    KavelIconButton* closeButton() const { return m_closeButton; }
    QString plainTitle() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab and Shift+Tab go round the controls of the card: the window behind is out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    void coverParent();
    void placePanel();
    void applyTexts();

    QString m_title;
    int m_width = 0;
    int m_height = 0;
    std::function<void()> m_close;
    QWidget* m_panel = nullptr;
    QLabel* m_titleLabel = nullptr;
    KavelIconButton* m_closeButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    ParentCover* m_cover = nullptr;
    bool m_backdropPressed = false;
    QImage m_shadow;
};

} // namespace kavel
