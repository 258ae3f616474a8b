#pragma once

#include <QWidget>

#include <functional>

namespace kavel {

// The floating window of quick capture: frameless, a tool window kept above the others where
// the window manager allows. It holds one content widget. A close the window manager asks for
// (a close shortcut of the desktop) is first put to `shouldClose`; every close that happens
// runs `willClose` once.
class QuickCapturePanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentSize = 650;

    explicit QuickCapturePanel(QWidget* content);

    std::function<bool()> shouldClose;
    std::function<void()> willClose;

    // Closes without asking `shouldClose`.
    void closeDirectly();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_direct = false;
    bool m_closed = false;
};

} // namespace kavel
