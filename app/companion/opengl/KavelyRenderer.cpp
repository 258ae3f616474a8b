#include "companion/opengl/KavelyRenderer.h"

#include "companion/model/KavelyMesh.h"
#include "companion/model/KavelyOcclusion.h"
#include "companion/model/KavelyRig.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace kavel {

namespace {

const char* const vertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat3 normalMatrix;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
void main()
{
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = normalMatrix * normal;
    gl_Position = viewProjection * world;
}
)";

// Cook-Torrance with a GGX distribution, Smith's masking and Schlick's Fresnel; the lights do
// not fade with distance. Colours come in linear, the result goes out in sRGB, opaque.
const char* const fragmentShader = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec3 albedo;
uniform float roughness;
uniform float metalness;
uniform vec3 emission;
uniform vec3 lightPositions[3];
uniform float lightPowers[3];
uniform float ambient;
out vec4 colour;
const float PI = 3.14159265;
float distribution(float nh, float a)
{
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}
float masking(float nv, float nl, float r)
{
    float k = (r + 1.0) * (r + 1.0) / 8.0;
    return nv / (nv * (1.0 - k) + k) * nl / (nl * (1.0 - k) + k);
}
void main()
{
    vec3 n = normalize(worldNormal);
    // The camera is orthographic and looks along -z.
    vec3 v = vec3(0.0, 0.0, 1.0);
    float nv = max(dot(n, v), 1e-4);
    vec3 f0 = mix(vec3(0.04), albedo, metalness);
    vec3 light = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        vec3 l = normalize(lightPositions[i] - worldPosition);
        vec3 h = normalize(l + v);
        float nl = max(dot(n, l), 0.0);
        float nh = max(dot(n, h), 0.0);
        vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - max(dot(h, v), 0.0), 5.0);
        vec3 specular = distribution(nh, roughness * roughness) * masking(nv, nl, roughness) * fresnel
                        / max(4.0 * nv * nl, 1e-4);
        vec3 diffuse = (1.0 - fresnel) * (1.0 - metalness) * albedo / PI;
        light += (diffuse + specular) * lightPowers[i] * nl;
    }
    light += ambient * albedo * (1.0 - metalness) + emission;
    colour = vec4(pow(clamp(light, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

// A light's intensity of 1000 lights a white surface facing it fully; the scene's light is
// brightened a little beyond that, as a figure lit like a product shot looks right.
constexpr double fullLight = 1000;
constexpr double exposure = 1.8;

double linear(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

QVector3D linear(const std::array<double, 3>& srgb)
{
    return QVector3D(float(linear(srgb[0])), float(linear(srgb[1])), float(linear(srgb[2])));
}

QMatrix4x4 toQt(const KavelyMatrix& m)
{
    // QMatrix4x4 reads its sixteen values row by row; ours are column by column.
    return QMatrix4x4(m.m.data()).transposed();
}

} // namespace

bool KavelyRenderer::initialize(const KavelyRig& rig, int parts, Triangles triangles)
{
    m_parts = std::max(parts, 1);
    initializeOpenGLFunctions();
    if (!m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShader)
        || !m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentShader) || !m_program.link())
        return false;

    // Every distinct corner (position and normal) is stored once and the triangles index it: a
    // software rasteriser then shades a corner the neighbouring triangles share once, not once
    // for each of them. Every ellipsoid is the one unit sphere, scaled by its node.
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    const auto store = [&vertices](const KavelyMesh& mesh) {
        std::vector<GLuint> corners;
        std::map<std::array<float, 6>, GLuint> stored;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            std::array<float, 6> corner{};
            std::copy_n(mesh.vertices.begin() + std::ptrdiff_t(v) * 6, 6, corner.begin());
            const auto [at, added] = stored.try_emplace(corner, GLuint(vertices.size() / 6));
            if (added)
                vertices.insert(vertices.end(), corner.begin(), corner.end());
            corners.push_back(at->second);
        }
        return corners;
    };
    // A piece's triangles, less those `hidden` (always behind another piece) and those with a
    // corner twice (the fans at a sphere's poles, which cover no pixel): the rasteriser would
    // still set each of them up in every frame.
    const auto add = [&indices](const std::vector<GLuint>& corners, const std::vector<bool>& hidden) {
        const int first = int(indices.size());
        for (std::size_t t = 0; 3 * t + 2 < corners.size(); ++t) {
            const GLuint a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
            if (a != b && b != c && a != c && !(t < hidden.size() && hidden[t]))
                indices.insert(indices.end(), {a, b, c});
        }
        return std::pair(first, int(indices.size()) - first);
    };
    const std::vector<std::vector<bool>> hidden = triangles == Triangles::all
                                                      ? std::vector<std::vector<bool>>(rig.nodes().size())
                                                      : KavelyOcclusion::hiddenTriangles(rig);
    std::optional<std::vector<GLuint>> sphere;
    std::optional<std::pair<int, int>> wholeSphere;
    const auto& nodes = rig.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const KavelyRigNode& node = nodes[i];
        if (node.shape == KavelyShape::none)
            continue;
        const bool allShown = std::find(hidden[i].begin(), hidden[i].end(), true) == hidden[i].end();
        if (node.shape == KavelyShape::ellipsoid) {
            if (!sphere)
                sphere = store(KavelyMesh::of(node));
            if (allShown && !wholeSphere)
                wholeSphere = add(*sphere, {});
            const auto [first, count] = allShown ? *wholeSphere : add(*sphere, hidden[i]);
            m_pieces.push_back({int(i), first, count});
        } else {
            const auto [first, count] = add(store(KavelyMesh::of(node)), hidden[i]);
            m_pieces.push_back({int(i), first, count});
        }
    }

    m_triangles = 0;
    for (const Piece& piece : m_pieces)
        m_triangles += piece.count / 3;
    m_vao.create();
    QOpenGLVertexArrayObject::Binder binder(&m_vao);
    m_buffer.create();
    m_buffer.bind();
    m_buffer.allocate(vertices.data(), int(vertices.size() * sizeof(float)));
    // Bound while the vertex array is: it keeps the index buffer (so never released here).
    m_indices.create();
    m_indices.bind();
    m_indices.allocate(indices.data(), int(indices.size() * sizeof(GLuint)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    m_buffer.release();
    m_ready = true;
    return true;
}

void KavelyRenderer::render(const KavelyRig& rig, QSize target, QRect viewport)
{
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready || viewport.width() <= 0 || viewport.height() <= 0)
        return;
    glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    m_program.bind();
    const QMatrix4x4 viewProjection =
        toQt(KavelyRig::projection(double(viewport.width()) / viewport.height()) * KavelyRig::view());
    m_program.setUniformValue("viewProjection", viewProjection);
    QVector3D positions[3];
    GLfloat powers[3];
    float ambient = 0;
    int point = 0;
    for (const KavelyLight& light : KavelyRig::lights()) {
        const float power = float(light.intensity / fullLight * exposure);
        if (light.ambient) {
            ambient += power;
        } else if (point < 3) {
            positions[point] = QVector3D(float(light.position.x), float(light.position.y), float(light.position.z));
            // Lambert's 1/π is in the shader; a full light gives the surface its own colour.
            powers[point] = power * 3.14159265f;
            ++point;
        }
    }
    m_program.setUniformValueArray("lightPositions", positions, 3);
    m_program.setUniformValueArray("lightPowers", powers, 3, 1);
    m_program.setUniformValue("ambient", ambient);

    QOpenGLVertexArrayObject::Binder binder(&m_vao);
    int done = 0;
    int handedOver = 1;
    for (const Piece& piece : m_pieces) {
        // Each part goes to the rasteriser as soon as it is set up (see `initialize`).
        if (handedOver < m_parts && done >= m_triangles * 3 * handedOver / m_parts) {
            glFlush();
            ++handedOver;
        }
        done += piece.count;
        const KavelyRigNode& node = rig.nodes()[std::size_t(piece.node)];
        const KavelyMaterial& material = kavelyMaterial(node.material);
        const QMatrix4x4 model = toQt(rig.world(std::size_t(piece.node)));
        m_program.setUniformValue("model", model);
        m_program.setUniformValue("normalMatrix", model.normalMatrix());
        m_program.setUniformValue("albedo", linear(material.diffuse));
        m_program.setUniformValue("roughness", float(material.roughness));
        m_program.setUniformValue("metalness", float(material.metalness));
        m_program.setUniformValue("emission", linear(material.emission));
        glDrawElements(GL_TRIANGLES, piece.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::uintptr_t(piece.first) * sizeof(GLuint)));
    }
    m_program.release();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

} // namespace kavel
