#include "companion/model/KavelyMesh.h"

#include "companion/model/KavelyRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel {

namespace {

struct Point {
    float x, y, z, nx, ny, nz;
};

// A band of rings, each ring `around` points plus the seam's copy; every neighbouring pair of
// rings becomes a strip of quads split into two triangles each, outward facing.
void stitch(const std::vector<std::vector<Point>>& rings, std::vector<float>& out)
{
    auto put = [&out](const Point& p) { out.insert(out.end(), {p.x, p.y, p.z, p.nx, p.ny, p.nz}); };
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& upper = rings[r];
        const auto& lower = rings[r + 1];
        for (std::size_t i = 0; i + 1 < upper.size(); ++i) {
            // Counter-clockwise seen from outside: the rings run from the top down and the
            // points turn from +z towards +x.
            put(upper[i]);
            put(lower[i]);
            put(upper[i + 1]);
            put(upper[i + 1]);
            put(lower[i]);
            put(lower[i + 1]);
        }
    }
}

// A ring at the polar angle `theta` (0 top, π bottom) of a sphere of `radius` whose centre sits
// at height `centre`.
std::vector<Point> ring(int around, double theta, double radius, double centre)
{
    std::vector<Point> points;
    points.reserve(std::size_t(around) + 1);
    for (int i = 0; i <= around; ++i) {
        const double phi = 2 * std::numbers::pi * i / around;
        const double nx = std::sin(theta) * std::sin(phi);
        const double ny = std::cos(theta);
        const double nz = std::sin(theta) * std::cos(phi);
        points.push_back({float(radius * nx), float(centre + radius * ny), float(radius * nz), float(nx), float(ny),
                          float(nz)});
    }
    return points;
}

} // namespace

KavelyMesh KavelyMesh::sphere(int segments)
{
    segments = std::max(segments, 4);
    const int rings = segments / 2;
    std::vector<std::vector<Point>> band;
    for (int r = 0; r <= rings; ++r)
        band.push_back(ring(segments, std::numbers::pi * r / rings, 1, 0));
    KavelyMesh mesh;
    stitch(band, mesh.vertices);
    return mesh;
}

KavelyMesh KavelyMesh::capsule(double radius, double height, int radial, int cap)
{
    radial = std::max(radial, 3);
    cap = std::max(cap, 1);
    const double half = std::max(height / 2 - radius, 0.0);
    std::vector<std::vector<Point>> band;
    for (int r = 0; r <= cap; ++r)
        band.push_back(ring(radial, std::numbers::pi / 2 * r / cap, radius, half));
    for (int r = 0; r <= cap; ++r)
        band.push_back(ring(radial, std::numbers::pi / 2 * (1 + double(r) / cap), radius, -half));
    KavelyMesh mesh;
    stitch(band, mesh.vertices);
    return mesh;
}

KavelyMesh KavelyMesh::of(const KavelyRigNode& node)
{
    switch (node.shape) {
    case KavelyShape::ellipsoid:
        return sphere(32);
    case KavelyShape::capsule:
        return capsule(node.radius, node.height, 8, 4);
    case KavelyShape::none:
        break;
    }
    return {};
}

} // namespace kavel
