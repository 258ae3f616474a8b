#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

#include <memory>

namespace kavel {

class KavelyRig;

// What draws the 3-D figure's picture: a context of its own off screen, the rig's meshes and
// shader in it, and the framebuffers the picture is drawn into and read back from. The program
// has it from its module kavelworklog-companion-figure, which brings Qt's OpenGL module along and
// opens when a figure is first made, so that a start that shows no figure maps neither.
class KavelyFigureDrawing {
public:
    static constexpr const char* moduleName = "kavelworklog-companion-figure";
    static constexpr const char* entryName = "kavelFigureDrawing";

    virtual ~KavelyFigureDrawing() = default;

    // Whether the context and the renderer are made and the context is still valid (a driver
    // reset loses it).
    virtual bool prepared() const = 0;
    // Makes them anew in `format`, the rig's triangles handed on in `parts` (see KavelyRenderer);
    // false where the context cannot be made current or the shader fails.
    virtual bool prepare(const KavelyRig& rig, const QSurfaceFormat& format, int parts) = 0;
    // Whether the renderer is in place and its shader built.
    virtual bool ready() const = 0;
    // Draws the rig as of its last pose into `into`, `pixels` large (premultiplied ARGB32, rows
    // top down), the figure into `viewport` (device pixels, GL's bottom-left origin), through a
    // framebuffer of `samples` samples; false, leaving `into` alone, where it cannot draw.
    virtual bool draw(const KavelyRig& rig, QSize pixels, QRect viewport, int samples, QImage& into) = 0;

    // A new drawing from the program's module; null when the module is missing or does not open,
    // with the loader's reason in `error` when given.
    static std::unique_ptr<KavelyFigureDrawing> make(QString* error = nullptr);
    // Whether the program's module opens (it is opened at the first question).
    static bool moduleOpens();
};

} // namespace kavel
