/*
 * Draws the rig off screen in a context of its own and copies the pixels into a QImage. A
 * successful `prepare` must come before `draw`, which makes the context current for one frame and
 * lets it go again. The framebuffers are made on the first draw and kept for later ones, until
 * `release` drops them with the context.
 */
#include "companion/opengl/KavelyOpenGLDrawing.h"

#include "companion/opengl/KavelyRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

namespace kavel {

KavelyOpenGLDrawing::KavelyOpenGLDrawing() = default;

KavelyOpenGLDrawing::~KavelyOpenGLDrawing()
{
    release();
}

bool KavelyOpenGLDrawing::prepared() const
{
    // `prepare` stores the context before the renderer and `release` clears both, so a renderer
    // implies a context to ask.
    return m_renderer && m_context->isValid();
}

bool KavelyOpenGLDrawing::ready() const
{
    return m_renderer && m_renderer->ready();
}

bool KavelyOpenGLDrawing::prepare(const KavelyRig& rig, const QSurfaceFormat& format, int parts)
{
    release();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create())
        return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which can differ from the one
    // requested.
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get()))
        return false;
    // Handed over only now: an earlier return leaves the members empty after `release`, so
    // `prepared` stays false.
    m_context = std::move(context);
    m_surface = std::move(surface);
    m_renderer = std::make_unique<KavelyRenderer>();
    m_renderer->initialize(rig, parts);
    m_context->doneCurrent();
    // When the shader fails, context and renderer stay: `prepared` can be true while `ready` is
    // false.
    return m_renderer->ready();
}

void KavelyOpenGLDrawing::release()
{
    // Its objects go with the context; made current where it still can be, they are freed first.
    const bool current = m_context && m_context->makeCurrent(m_surface.get());
    m_renderer.reset();
    m_target.reset();
    m_resolved.reset();
    if (current)
        m_context->doneCurrent();
    m_context.reset();
    m_surface.reset();
}

bool KavelyOpenGLDrawing::draw(const KavelyRig& rig, QSize pixels, QRect viewport, int samples, QImage& into)
{
    if (!m_context || !m_context->makeCurrent(m_surface.get()))
        return false;
    if (!m_target || m_target->size() != pixels) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setInternalTextureFormat(GL_RGBA8);
        format.setSamples(samples);
        m_target = std::make_unique<QOpenGLFramebufferObject>(pixels, format);
        // One left from the old size would otherwise still be taken as the source below.
        m_resolved.reset();
        // Asks the framebuffer itself, since the driver may grant another sample count than
        // requested.
        if (m_target->format().samples() > 0) {
            QOpenGLFramebufferObjectFormat single;
            single.setInternalTextureFormat(GL_RGBA8);
            m_resolved = std::make_unique<QOpenGLFramebufferObject>(pixels, single);
        }
    }
    m_target->bind();
    m_renderer->render(rig, pixels, viewport);
    QOpenGLFramebufferObject* source = m_target.get();
    if (m_resolved) {
        // glReadPixels cannot read a multisampled framebuffer, so its samples are first merged
        // into the plain one.
        QOpenGLFramebufferObject::blitFramebuffer(m_resolved.get(), m_target.get());
        source = m_resolved.get();
    }
    // Read as ARGB32 words, what the painter blends fastest, with GL's rows bottom up; the clear
    // colour and the opaque figure are premultiplied already.
    if (into.size() != pixels || into.format() != QImage::Format_ARGB32_Premultiplied)
        into = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    source->bind();
    QOpenGLExtraFunctions* gl = m_context->extraFunctions();
    // Four-byte pixels fill rows without padding, as in the QImage: 101 pixels take 404 bytes in
    // both.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, pixels.width(), pixels.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, into.bits());
    QOpenGLFramebufferObject::bindDefault();
    m_context->doneCurrent();
    into = std::move(into).mirrored(false, true);
    return true;
}

} // namespace kavel
