#include "companion/desktop/KavelyDesktopWindow.h"

#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/figure/KavelySceneView.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreObserver.h"
#include "ui/appearance/AppAppearanceModifier.h"
#include "ui/controls/SystemFont.h"
#include "ui/window/X11Atoms.h"
#include "ui/window/X11DesktopWindow.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace kavel {

namespace {

// "Kavely" in white on a dark capsule below the figure.
class KavelyNameTag final : public QWidget {
public:
    explicit KavelyNameTag(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("kavelyDesktopNameTag"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(systemFont(11, QFont::DemiBold));
        const QSize text = fontMetrics().size(Qt::TextSingleLine, name());
        setFixedSize(text + QSize(2 * 9, 2 * 3));
    }

    static QString name() { return QStringLiteral("Kavely"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect());
        QPainterPath path;
        path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.fillPath(path, QColor(0, 0, 0, int(0.58 * 255 + 0.5)));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, name());
    }
};

// The pixels at least half covered, as a window shape.
QRegion coveredRegion(const QImage& image)
{
    // Index 1 is the bitmap's set colour (black), index 0 its clear one.
    QImage mono(image.size(), QImage::Format_MonoLSB);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    mono.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= 128)
                mono.setPixel(x, y, 1);
    }
    return QRegion(QBitmap::fromImage(mono));
}

// Whether transparent pixels need a window shape to be see-through: on an X server without a
// compositing manager. Elsewhere the compositor blends them (Wayland) or nobody sees them.
bool needsShape()
{
    return x11Connection() && !x11Compositing();
}

} // namespace

KavelyDesktopWindow::KavelyDesktopWindow(CompanionController& controller, KavelyDesktopHandle::Actions actions,
                                         std::function<bool()> reduceMotion)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_controller(controller), m_figure(new CompanionCharacterView(std::move(reduceMotion), this)),
      m_tag(new KavelyNameTag(this)), m_handle(new KavelyDesktopHandle(std::move(actions), this)),
      m_shapeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("kavelyDesktopWindow"));
    setWindowTitle(QStringLiteral("Kavely"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(frameSize);

    m_figure->setFixedSize(figureSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_figure, 0, Qt::AlignHCenter);
    layout->addWidget(m_tag, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_handle->setGeometry(rect());
    m_handle->raise();
    appAppearance(*this);

    m_shapeTimer->setSingleShot(true);
    connect(m_shapeTimer, &QTimer::timeout, this, &KavelyDesktopWindow::reshape);
    // Queued: the figure reports its frame while it paints, and the outline is set outside that.
    if (KavelySceneView* scene = m_figure->sceneView())
        connect(scene, &KavelySceneView::frameSwapped, this, &KavelyDesktopWindow::frameDrawn, Qt::QueuedConnection);

    connect(&controller, &CompanionController::changed, this, &KavelyDesktopWindow::follow);
    // The dictation moves the cue and, while it records, the figure's antenna.
    if (CompanionDictation* dictation = controller.dictation())
        connect(dictation, &CompanionDictation::changed, this, &KavelyDesktopWindow::follow);
    observeStore(controller.store(), this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::companionJournal)
            follow();
    });
    // The hint is the cue's title, rendered in the language at the time.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        if (m_cue)
            m_handle->setHint(title(*m_cue));
    });
    follow();
}

KavelyDesktopWindow::~KavelyDesktopWindow() = default;

void KavelyDesktopWindow::follow()
{
    // Heard at every heartbeat: a reduced-motion setting changed meanwhile stills or frees the figure.
    m_figure->followMotionPreference();
    const CompanionCue cue = m_controller.cue();
    const bool still = m_controller.editingText();
    const CompanionDictation* dictation = m_controller.dictation();
    const double level = dictation ? dictation->inputLevel() : 0;
    // The heartbeat reports every second; the figure hears of it only when what it shows changes.
    const bool sameState = m_cue == cue && m_still == still;
    if (sameState && m_figure->audioLevel() == level)
        return;
    m_cue = cue;
    m_still = still;
    m_figure->setState(cue, level, still);
    // A new level only lifts the antenna of the 3-D figure; the portrait and the hint stay.
    if (sameState)
        return;
    m_handle->setHint(title(cue));
    // The badge changes the outline; a figure in 3-D reports its next frame anyway.
    if (!m_figure->sceneView())
        frameDrawn();
}

void KavelyDesktopWindow::present()
{
    layout()->activate();
    // The window manager reads these as it maps the window.
    x11JoinAllDesktops(winId());
    x11SkipTaskbar(winId(), false);
    checkCompositing();
    show();
}

void KavelyDesktopWindow::checkCompositing()
{
    const bool shape = needsShape();
    if (shape == m_shaped)
        return;
    m_shaped = shape;
    if (m_shaped)
        reshape();
    else
        clearMask();
}

void KavelyDesktopWindow::frameDrawn()
{
    if (!m_shaped || m_shapeTimer->isActive())
        return;
    const qint64 wait = 1000 / shapesPerSecond - (m_lastShape.isValid() ? m_lastShape.elapsed() : 1000);
    if (wait <= 0)
        reshape();
    else
        m_shapeTimer->start(int(wait));
}

void KavelyDesktopWindow::reshape()
{
    if (!m_shaped)
        return;
    KavelySceneView* scene = m_figure->sceneView();
    if (scene && !scene->rendererReady()) {
        // Until the figure has drawn its first frame only the name tag is known; the frame
        // reshapes the window once it is on screen.
        setMask(QRegion(m_tag->geometry()));
        return;
    }
    m_lastShape.start();
    const QRegion outline = coveredRegion(silhouette());
    // An empty region would drop the shape altogether and show the whole window.
    setMask(outline.isEmpty() ? QRegion(0, 0, 1, 1) : outline);
}

QImage KavelyDesktopWindow::silhouette() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect figure(m_figure->mapTo(this, QPoint()), m_figure->size());
    if (KavelySceneView* scene = m_figure->sceneView())
        painter.drawImage(figure, scene->grabFramebuffer());
    else
        m_figure->render(&painter, figure.topLeft(), QRegion(), QWidget::DrawChildren);
    m_tag->render(&painter, m_tag->mapTo(this, QPoint()), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace kavel
