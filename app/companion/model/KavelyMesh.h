#pragma once

#include <vector>

namespace kavel {

struct KavelyRigNode;

// Triangles of one shape of the figure, as interleaved position and normal triples (six floats
// a vertex, three vertices a triangle), in the shape's own space.
struct KavelyMesh {
    std::vector<float> vertices;

    int vertexCount() const { return int(vertices.size() / 6); }

    // A sphere of radius 1 about the origin: `segments` around, half as many from pole to pole.
    static KavelyMesh sphere(int segments = 32);
    // A capsule along the y axis, centred on the origin, `height` long in all (caps included):
    // `radial` segments around, `cap` rings in each round end. A height below 2 · radius gives
    // the two caps alone.
    static KavelyMesh capsule(double radius, double height, int radial = 8, int cap = 4);
    // The triangles a shape node of the figure is drawn with, in its own space: the unit sphere
    // of 32 segments for an ellipsoid (its node scales it), the node's capsule of 8 around and 4
    // in each cap; none for a node without shape.
    static KavelyMesh of(const KavelyRigNode& node);
};

} // namespace kavel
