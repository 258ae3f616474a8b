#pragma once

#include "companion/model/KavelyMatrix.h"
#include "companion/model/KavelyPose.h"

#include <QString>

#include <array>
#include <vector>

namespace kavel {

// The surface of one part of the figure, lit physically: colours are sRGB.
struct KavelyMaterial {
    std::array<double, 3> diffuse{};
    double roughness = 0.5;
    double metalness = 0;
    std::array<double, 3> emission{};

    friend bool operator==(const KavelyMaterial&, const KavelyMaterial&) = default;
};

enum class KavelyMaterialKind { skin, dark, belly, white, cheek, tip };
const KavelyMaterial& kavelyMaterial(KavelyMaterialKind kind);

// What a node draws: nothing, a unit sphere scaled by the node (32 segments), or a capsule along
// its y axis (8 around, 4 in each cap) of `radius` and total `height`.
enum class KavelyShape { none, ellipsoid, capsule };

struct KavelyRigNode {
    QString name;
    // Index of the parent node; -1 for the scene's root.
    int parent = -1;
    KavelyVector position;
    // Euler angles: x pitch, y yaw, z roll; roll is applied first.
    KavelyVector angles;
    // The turn of a tube's piece; applied after the Euler angles' turn (pieces have none).
    KavelyRotation orientation;
    KavelyVector scale{1, 1, 1};
    KavelyShape shape = KavelyShape::none;
    KavelyMaterialKind material = KavelyMaterialKind::skin;
    double radius = 0;
    double height = 0;
};

struct KavelyLight {
    KavelyVector position;
    double intensity = 0;
    // Ambient light has no position.
    bool ambient = false;
};

// Kavely as data: a small green creature standing on y = 0, x to the viewer's right, z toward
// the viewer, built from ellipsoids and capsule tubes, with the camera and lights of its scene.
// `apply` moves the movable nodes to a pose and works out every node's matrix; it allocates nothing.
class KavelyRig {
public:
    // The parts in building order, in the rest pose.
    KavelyRig();

    void apply(const KavelyPose& pose);

    const std::vector<KavelyRigNode>& nodes() const { return m_nodes; }
    // Node i's matrix in scene space, parents' matrices applied, as of the last `apply`.
    const KavelyMatrix& world(std::size_t i) const { return m_world[i]; }
    // The index of the node with this name; -1 when there is none.
    int find(const QString& name) const;
    // Whether `apply` can change node i's own placement (its parents' aside).
    bool moves(std::size_t i) const;
    // Whether nodes a and b keep their placement to each other in every pose: distinct nodes
    // where no pose moves any node between either of them and their nearest common ancestor
    // (that one may move; both go with it).
    bool rigidlyJoined(std::size_t a, std::size_t b) const;

    // The camera at (0, 1.39, 8) looking along −z.
    static KavelyMatrix view();
    // Orthographic, 1.7 above and below the camera's height (a view 1.7 high in all would cut
    // off feet and antenna), as wide as `aspect` (width ÷ height) makes it; near 0.1, far 30.
    static KavelyMatrix projection(double aspect);
    static const std::array<KavelyLight, 4>& lights();

    // A tube through the points: one capsule per pair of neighbours, at their midpoint, its y
    // axis turned onto their direction, 2 · radius longer than their distance so that the
    // round caps overlap. One point gives none.
    static std::vector<KavelyRigNode> tube(const std::vector<KavelyVector>& points, double radius,
                                           KavelyMaterialKind material, int parent, const QString& name);

private:
    int add(KavelyRigNode node);
    void place(std::size_t i);

    std::vector<KavelyRigNode> m_nodes;
    std::vector<KavelyMatrix> m_local;
    std::vector<KavelyMatrix> m_world;
    int m_root = 0;
    int m_head = 0;
    int m_belly = 0;
    int m_antenna = 0;
    int m_leftArm = 0;
    int m_rightArm = 0;
    int m_leftFoot = 0;
    int m_rightFoot = 0;
    std::array<int, 2> m_eyes{};
};

} // namespace kavel
