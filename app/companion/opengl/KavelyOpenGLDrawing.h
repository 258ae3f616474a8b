#pragma once

#include "companion/figure/KavelyFigureDrawing.h"

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace kavel {

class KavelyRenderer;

// The figure drawn through Qt's OpenGL module, in a context of its own into a framebuffer off
// screen and read back (the picture is about 100 pixels square, so that costs next to nothing).
class KavelyOpenGLDrawing final : public KavelyFigureDrawing {
public:
    KavelyOpenGLDrawing();
    ~KavelyOpenGLDrawing() override;
    KavelyOpenGLDrawing(const KavelyOpenGLDrawing&) = delete;
    KavelyOpenGLDrawing& operator=(const KavelyOpenGLDrawing&) = delete;

    bool prepared() const override;
    bool prepare(const KavelyRig& rig, const QSurfaceFormat& format, int parts) override;
    bool ready() const override;
    bool draw(const KavelyRig& rig, QSize pixels, QRect viewport, int samples, QImage& into) override;

private:
    void release();

    // Declared before what lives in it, so that it is destroyed after them.
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<KavelyRenderer> m_renderer;
    // Where the rig is drawn, and where a multisampled drawing is resolved to be read back.
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    std::unique_ptr<QOpenGLFramebufferObject> m_resolved;
};

} // namespace kavel
