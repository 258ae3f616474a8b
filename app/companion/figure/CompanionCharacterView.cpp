/*
 * Shows the companion's figure either as an OpenGL scene or as a flat portrait, with a badge for
 * the current cue on top. The constructor picks one of the two for the life of the view and hands
 * it a callback that paints the badge. State changes are stored and then passed on by apply(), the
 * one place that configures the scene and asks for a repaint. Motion depends on both the stored
 * still flag and a preference that is asked again on each check.
 */
#include "companion/figure/CompanionCharacterView.h"

#include "companion/figure/KavelySceneView.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QSvgRenderer>

namespace kavel {

namespace {

// The portrait of the figure at rest, with whatever lies over it.
class KavelyPortrait final : public QWidget {
public:
    KavelyPortrait(std::function<void(QPainter&)> decoration, QWidget* parent)
        : QWidget(parent), m_decoration(std::move(decoration)),
          m_drawing(QStringLiteral(":/companion/CompanionCharacter.svg"))
    {
        setObjectName(QStringLiteral("CompanionCharacter"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF figure = QRectF(rect()).adjusted(CompanionCharacterView::inset, CompanionCharacterView::inset,
                                                      -CompanionCharacterView::inset, -CompanionCharacterView::inset);
        // The drawing is square; keep its proportions inside the figure's frame.
        const double side = std::min(figure.width(), figure.height());
        // The shorter side decides and the rest is split evenly: a 100 by 104 frame gives a square
        // of 100 with 2 free above and below.
        m_drawing.render(&painter, QRectF(figure.center().x() - side / 2, figure.center().y() - side / 2, side, side));
        // Painted after the drawing, with the same painter and in the widget's coordinates, so the
        // badge lies over the figure.
        if (m_decoration)
            m_decoration(painter);
    }

private:
    std::function<void(QPainter&)> m_decoration;
    QSvgRenderer m_drawing;
};

} // namespace

CompanionCharacterView::CompanionCharacterView(std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_reduceMotion(std::move(reduceMotion))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback reads the cue when it paints, so a new cue needs a repaint but no new callback.
    // It captures this view, which owns the child that keeps it.
    auto decoration = [this](QPainter& painter) { paintBadge(painter); };
    if (KavelySceneView::openGLAvailable()) {
        m_scene = new KavelySceneView({}, {}, this);
        m_scene->setFigureMargin(inset);
        m_scene->setDecoration(decoration);
        layout->addWidget(m_scene);
    } else {
        m_portrait = new KavelyPortrait(decoration, this);
        layout->addWidget(m_portrait);
    }
    // Gives the scene its first configuration from the members' initial values, before anyone
    // calls setState().
    apply();
}

bool CompanionCharacterView::wantsMotion() const
{
    // Without a preference callback motion is allowed unless the figure is held still.
    return !m_still && !(m_reduceMotion && m_reduceMotion());
}

void CompanionCharacterView::setState(CompanionCue cue, double audioLevel, bool still)
{
    m_cue = cue;
    m_audio = audioLevel;
    m_still = still;
    apply();
}

void CompanionCharacterView::followMotionPreference()
{
    // Compares with what was last applied, so frequent calls cause no repaint while the answer
    // stays the same.
    if (wantsMotion() != m_appliedMoving)
        apply();
}

void CompanionCharacterView::apply()
{
    // Asked once and remembered, so the scene gets the same answer that followMotionPreference()
    // later compares against.
    m_appliedMoving = wantsMotion();
    if (m_scene)
        m_scene->configure(m_cue, m_appliedMoving, m_audio, std::nullopt);
    if (m_portrait)
        m_portrait->update();
    else if (m_scene)
        m_scene->update();
}

QString CompanionCharacterView::badgeSymbol(CompanionCue cue)
{
    switch (cue) {
    case CompanionCue::welcome:
    case CompanionCue::working:
        // An empty name means no badge; paintBadge() returns before drawing its disc.
        return {};
    case CompanionCue::resting:
        return QStringLiteral("moon.zzz.fill");
    case CompanionCue::askTitle:
    case CompanionCue::askPoint:
        return QStringLiteral("questionmark");
    case CompanionCue::review:
    case CompanionCue::attention:
        return QStringLiteral("pencil");
    case CompanionCue::listening:
        return QStringLiteral("waveform");
    case CompanionCue::thinking:
        return QStringLiteral("ellipsis");
    case CompanionCue::celebrating:
        return QStringLiteral("checkmark");
    case CompanionCue::calendar:
        return QStringLiteral("calendar");
    }
    return {};
}

void CompanionCharacterView::paintBadge(QPainter& painter) const
{
    const QString symbol = badgeSymbol(m_cue);
    if (symbol.isEmpty())
        return;
    // 21 across, at the figure's top trailing corner, 2 further out and 3 lower.
    constexpr double side = 21;
    const QRectF figure = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // With a figure from 4 to 104, left to right gives x = 104 - 21 + 2 = 85, so the badge ends at
    // 106; right to left it starts at 2.
    const double x = layoutDirection() == Qt::RightToLeft ? figure.left() - 2 : figure.right() - side + 2;
    const QRectF badge(x, figure.top() + 3, side, side);
    // The painter belongs to the caller, so its pen and brush are put back afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::kavel.resolve(*this));
    painter.drawEllipse(badge);
    // Insetting by 5.5 on each side leaves the symbol a square of 10 in the middle of the 21-wide
    // disc.
    SymbolImage::paint(painter, badge.adjusted(5.5, 5.5, -5.5, -5.5), symbol, Palette::current.resolve(*this));
    painter.restore();
}

void CompanionCharacterView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The badge colours are resolved while painting, so a repaint is enough to pick up the new
    // palette.
    if (event->type() == QEvent::PaletteChange)
        apply();
}

} // namespace kavel
