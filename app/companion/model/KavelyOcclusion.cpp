#include "companion/model/KavelyOcclusion.h"

#include "companion/model/KavelyMesh.h"
#include "companion/model/KavelyRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kavel {

namespace {

// A piece as the solid its triangles bound: the planes of its faces (outward unit normal and
// distance from the origin), in the scene as the rig stands.
struct Solid {
    std::vector<std::array<double, 4>> planes;
    // A ball around it, to turn most points away at once.
    KavelyVector centre;
    double radius = 0;
};

// How far inside every face a point must lie to count as hidden, in scene units (the figure is
// about 3 high): well above what depth buffers resolve, well below a pixel.
constexpr double inset = 1e-3;

std::vector<KavelyVector> corners(const KavelyMesh& mesh, const KavelyMatrix& world)
{
    std::vector<KavelyVector> points;
    points.reserve(std::size_t(mesh.vertexCount()));
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const float* p = mesh.vertices.data() + std::ptrdiff_t(v) * 6;
        points.push_back(world.map({p[0], p[1], p[2]}));
    }
    return points;
}

Solid solid(const std::vector<KavelyVector>& points)
{
    Solid s;
    for (std::size_t t = 0; t + 2 < points.size(); t += 3) {
        const KavelyVector& a = points[t];
        const KavelyVector& b = points[t + 1];
        const KavelyVector& c = points[t + 2];
        const KavelyVector u{b.x - a.x, b.y - a.y, b.z - a.z};
        const KavelyVector v{c.x - a.x, c.y - a.y, c.z - a.z};
        KavelyVector n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The fans at the poles have triangles without area.
        if (length < 1e-12)
            continue;
        n = {n.x / length, n.y / length, n.z / length};
        const std::array<double, 4> plane{n.x, n.y, n.z, n.x * a.x + n.y * a.y + n.z * a.z};
        // The two triangles of a quad lie in one plane.
        const auto same = [&plane](const std::array<double, 4>& other) {
            return std::abs(other[0] - plane[0]) + std::abs(other[1] - plane[1]) + std::abs(other[2] - plane[2])
                       + std::abs(other[3] - plane[3])
                   < 1e-9;
        };
        if (s.planes.empty() || !same(s.planes.back()))
            s.planes.push_back(plane);
    }
    for (const KavelyVector& p : points) {
        s.centre.x += p.x / double(points.size());
        s.centre.y += p.y / double(points.size());
        s.centre.z += p.z / double(points.size());
    }
    for (const KavelyVector& p : points) {
        const double dx = p.x - s.centre.x, dy = p.y - s.centre.y, dz = p.z - s.centre.z;
        s.radius = std::max(s.radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return s;
}

// Whether the solid holds the point, `inset` inside every face.
bool inside(const Solid& s, const KavelyVector& p)
{
    const double dx = p.x - s.centre.x, dy = p.y - s.centre.y, dz = p.z - s.centre.z;
    if (dx * dx + dy * dy + dz * dz >= s.radius * s.radius)
        return false;
    for (const auto& plane : s.planes) {
        if (plane[0] * p.x + plane[1] * p.y + plane[2] * p.z > plane[3] - inset)
            return false;
    }
    return true;
}

bool apart(const Solid& a, const Solid& b)
{
    const double dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y, dz = a.centre.z - b.centre.z;
    return dx * dx + dy * dy + dz * dz >= (a.radius + b.radius) * (a.radius + b.radius);
}

} // namespace

std::vector<std::vector<bool>> KavelyOcclusion::hiddenTriangles(const KavelyRig& rig)
{
    const auto& nodes = rig.nodes();
    // Each piece's corners in the scene, every distinct one once (a corner is shared by up to
    // six triangles), and which of them each triangle's three are.
    struct Piece {
        std::vector<KavelyVector> points;
        std::vector<std::size_t> corners;
        Solid solid;
    };
    std::vector<Piece> pieces(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].shape == KavelyShape::none)
            continue;
        const KavelyMesh shape = KavelyMesh::of(nodes[i]);
        const std::vector<KavelyVector> all = corners(shape, rig.world(i));
        std::map<std::array<float, 3>, std::size_t> distinct;
        for (int v = 0; v < shape.vertexCount(); ++v) {
            const float* p = shape.vertices.data() + std::ptrdiff_t(v) * 6;
            const auto [at, added] = distinct.try_emplace({p[0], p[1], p[2]}, pieces[i].points.size());
            if (added)
                pieces[i].points.push_back(all[std::size_t(v)]);
            pieces[i].corners.push_back(at->second);
        }
        pieces[i].solid = solid(all);
    }
    std::vector<std::vector<bool>> hidden(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].shape == KavelyShape::none)
            continue;
        const Piece& piece = pieces[i];
        hidden[i].assign(piece.corners.size() / 3, false);
        std::vector<char> held(piece.points.size());
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            if (nodes[j].shape == KavelyShape::none || !rig.rigidlyJoined(i, j) || apart(piece.solid, pieces[j].solid))
                continue;
            for (std::size_t v = 0; v < piece.points.size(); ++v)
                held[v] = inside(pieces[j].solid, piece.points[v]);
            // A convex solid holds a triangle when it holds its three corners.
            for (std::size_t t = 0; t < hidden[i].size(); ++t) {
                hidden[i][t] = hidden[i][t]
                               || (held[piece.corners[3 * t]] && held[piece.corners[3 * t + 1]]
                                   && held[piece.corners[3 * t + 2]]);
            }
        }
    }
    return hidden;
}

} // namespace kavel
