// One frame of Kavely in 3-D as the frame timer makes it: the next pose of the clip, the rig
// drawn through OpenGL, the window composed and put on the screen, and a round trip to the X
// server so that the frame has arrived there. Runs on an Xvfb the program starts itself, so the
// figure draws through Mesa's software rasteriser as on a machine without a GPU driver.
#include "BenchmarkRun.h"
#include "companion/figure/KavelySceneView.h"
#include "ui/window/X11Atoms.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kavel {
namespace {

// An X server of the program's own on a display number it picks and reports once it accepts
// clients; stopped when the program ends.
class XServer {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return false;
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                  QStringLiteral("-noreset"), QStringLiteral("-screen"),
                                                  QStringLiteral("0"), QStringLiteral("1024x768x24")});
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        m_display = ':' + m_process.readLine().trimmed();
        return m_display.size() > 1;
    }
    const QByteArray& display() const { return m_display; }
    ~XServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_display;
};

// Counts the paints a widget gets: each one a run of its paintGL.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void Frame(benchmark::State& state)
{
    if (!KavelySceneView::openGLAvailable()) {
        state.SkipWithError("no OpenGL 3.3 on this X server");
        return;
    }
    double now = 100;
    // A see-through window without a frame, and a badge over the figure, as on the desktop.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new KavelySceneView([&now] { return now; }, [](quint32) { return quint32(0); });
    view->setFixedSize(int(state.range(0)), int(state.range(1)));
    view->setFigureMargin(4);
    view->setDecoration([view](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x9c, 0xd6, 0x3c));
        painter.drawEllipse(QRectF(view->width() - 4 - 21 + 2, 4 + 3, 21, 21));
    });
    layout->addWidget(view);
    window.show();
    // A cue that moves: every tick makes a new pose.
    view->configure(CompanionCue::celebrating, true, 0.4, std::nullopt);
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed() && view->rendererReady()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!view->rendererReady()) {
        state.SkipWithError("the figure's window was never drawn");
        return;
    }
    xcb_connection_t* connection = x11Connection();
    state.SetLabel(KavelySceneView::openGLRenderer().toStdString());
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (auto _ : state) {
        now += KavelySceneView::frameInterval;
        view->frameTick();
        // The update the tick asked for, delivered by the event loop as the running program gets it.
        const int painted = counter.paints;
        for (int spins = 0; counter.paints == painted && spins < 100000; ++spins)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    view->removeEventFilter(&counter);
    // A repaint that drew nothing would measure nothing.
    if (counter.paints < state.iterations())
        state.SkipWithError("a frame went unpainted");
    state.counters["paints"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kAvgIterations);
}
// The size of the desktop figure's window, and twice that each way.
BENCHMARK(Frame)->Args({116, 140})->Args({232, 280})->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    kavel::XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no Xvfb to draw on\n");
        return 1;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // An update request waits 5 ms by default before it paints; the frame timer already paces
    // the frames, so the measurement leaves that wait out.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    // Mesa's software rasteriser, whatever the machine has.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
