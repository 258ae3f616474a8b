#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRect>
#include <QSize>

#include <vector>

namespace kavel {

class KavelyRig;

// The figure's GL side: every shape's triangles in one indexed buffer, built once from the rig, and one
// physically based shader (roughness, metalness, emission) under the rig's point lights and
// ambient light. Lives in the widget's context: made and destroyed while it is current.
class KavelyRenderer : protected QOpenGLExtraFunctions {
public:
    // Which triangles go to the rasteriser: `visible` leaves out those no pose can show (see
    // KavelyOcclusion), `all` draws every one; the pictures are the same.
    enum class Triangles { visible, all };

    KavelyRenderer() = default;
    KavelyRenderer(const KavelyRenderer&) = delete;
    KavelyRenderer& operator=(const KavelyRenderer&) = delete;

    // Builds the meshes and the shader in the current context; false when the shader fails.
    // With `parts` above 1 a frame's triangles are handed on in that many parts as they are
    // drawn: a software rasteriser's threads then fill the first part while this thread still
    // sets up the next, where otherwise they would wait for the whole frame. The picture is the
    // same.
    bool initialize(const KavelyRig& rig, int parts = 1, Triangles triangles = Triangles::visible);
    bool ready() const { return m_ready; }
    // Clears `target` (device pixels) to transparent and draws the rig's nodes as of its last
    // pose into `viewport` (device pixels, GL's bottom-left origin).
    void render(const KavelyRig& rig, QSize target, QRect viewport);

private:
    // A node's triangles: `count` indices from index `first` on.
    struct Piece {
        int node = 0;
        int first = 0;
        int count = 0;
    };

    QOpenGLShaderProgram m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_indices{QOpenGLBuffer::IndexBuffer};
    std::vector<Piece> m_pieces;
    int m_triangles = 0;
    int m_parts = 1;
    bool m_ready = false;
};

} // namespace kavel
