/*
 * Builds the figure once as a flat table of nodes, each naming its parent by index, and then poses
 * it by rewriting the few movable ones. Local and world matrices lie in two arrays parallel to the
 * table: a node's local matrix follows from its own fields, its world matrix from its parent's
 * world matrix. This relies on parents standing before their children. The same tree tells which
 * pieces keep their places relative to each other in every pose, which KavelyOcclusion uses to
 * drop triangles for good. Camera, lights and materials are constants apart from this state.
 */
#include "companion/model/KavelyRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel {

namespace {

// Shared by the constructor and apply(), which adds the pose's lift to it: leftFoot 0.1 puts the
// foot's centre at 0.22.
constexpr double footHeight = 0.12;
// The eye's half height when open. Eyes at 0 still leave 0.04 · 0.18 = 0.0072.
constexpr double eyeHeight = 0.18;
constexpr double cameraHeight = 1.39;
constexpr double cameraDistance = 8;
// With the camera height this shows y from 1.39 − 1.7 = -0.31 to 1.39 + 1.7 = 3.09.
constexpr double viewHalfHeight = 1.7;

// The mesh is a unit sphere, so `scale` holds the half axes and `position` the centre.
KavelyRigNode ellipsoid(const QString& name, int parent, KavelyVector position, KavelyVector scale,
                        KavelyMaterialKind material)
{
    KavelyRigNode node;
    node.name = name;
    node.parent = parent;
    node.position = position;
    node.scale = scale;
    node.shape = KavelyShape::ellipsoid;
    node.material = material;
    return node;
}

// A pivot for its children, which turn and scale about its position.
KavelyRigNode group(const QString& name, int parent, KavelyVector position)
{
    KavelyRigNode node;
    node.name = name;
    node.parent = parent;
    node.position = position;
    return node;
}

} // namespace

const KavelyMaterial& kavelyMaterial(KavelyMaterialKind kind)
{
    static const std::array<KavelyMaterial, 6> materials{{
        {{0.71, 0.91, 0.24}, 0.62, 0, {0.035, 0.045, 0.006}},
        {{0.035, 0.075, 0.018}, 0.28, 0, {}},
        {{0.94, 0.98, 0.46}, 0.5, 0, {}},
        {{1, 1, 1}, 0.5, 0, {}},
        {{0.97, 0.67, 0.34}, 0.5, 0, {}},
        {{0.94, 1.0, 0.42}, 0.5, 0, {0.4, 0.46, 0.08}},
    }};
    // The kind's numeric value is the index, so the table must keep the order of the enum and gain
    // an entry with each new kind.
    return materials[static_cast<std::size_t>(kind)];
}

// Joins n points by n − 1 capsules; fewer than two points give none.
std::vector<KavelyRigNode> KavelyRig::tube(const std::vector<KavelyVector>& points, double radius,
                                           KavelyMaterialKind material, int parent, const QString& name)
{
    std::vector<KavelyRigNode> pieces;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const KavelyVector p = points[i];
        const KavelyVector q = points[i + 1];
        const KavelyVector d{q.x - p.x, q.y - p.y, q.z - p.z};
        KavelyRigNode piece;
        piece.name = name + u'.' + QString::number(i + 1);
        piece.parent = parent;
        piece.position = {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
        // The capsule mesh runs along y and is centred on its origin, hence the turn from y and
        // the midpoint as position.
        piece.orientation = KavelyRotation::between({0, 1, 0}, d);
        piece.shape = KavelyShape::capsule;
        piece.material = material;
        piece.radius = radius;
        // The extra two radii put the centres of the round ends exactly on p and q. Neighbouring
        // pieces thus share a ball at their common point, which closes the bend.
        piece.height = 2 * radius + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

KavelyRig::KavelyRig()
{
    using M = KavelyMaterialKind;
    m_root = add(group(QStringLiteral("root"), -1, {0, 0, 0}));
    // Its origin is at the figure's base, so breathing stretches the body upward from there. The
    // head hangs from the root instead and does not ride along.
    m_belly = add(group(QStringLiteral("belly"), m_root, {0, 0, 0}));
    add(ellipsoid(QStringLiteral("body"), m_belly, {0, 0.67, 0}, {0.51, 0.61, 0.43}, M::skin));
    add(ellipsoid(QStringLiteral("bellyPatch"), m_belly, {0, 0.64, 0.35}, {0.34, 0.39, 0.12}, M::belly));
    m_head = add(group(QStringLiteral("head"), m_root, {0, 1.59, 0}));
    add(ellipsoid(QStringLiteral("headShape"), m_head, {0, 0, 0}, {0.72, 0.68, 0.54}, M::skin));
    add(ellipsoid(QStringLiteral("crown"), m_head, {0, 0.41, -0.015}, {0.38, 0.4, 0.36}, M::skin));
    for (int side = 0; side < 2; ++side) {
        const double sigma = side == 0 ? -1 : 1;
        const QString prefix = side == 0 ? QStringLiteral("left") : QStringLiteral("right");
        // The highlight is a child of the eye, so its numbers are in units of the eye's half axes:
        // -0.22 across is -0.22 · 0.135 = -0.0297. A blink flattens it together with the eye.
        m_eyes[static_cast<std::size_t>(side)] = add(
            ellipsoid(prefix + u"Eye", m_head, {sigma * 0.255, 0.015, 0.505}, {0.135, eyeHeight, 0.065}, M::dark));
        // Both highlights sit toward the viewer's upper left: not mirrored.
        add(ellipsoid(prefix + u"Highlight", m_eyes[static_cast<std::size_t>(side)], {-0.22, 0.35, 0.88},
                      {0.24, 0.24, 0.18}, M::white));
        add(ellipsoid(prefix + u"Cheek", m_head, {sigma * 0.42, -0.16, 0.435}, {0.11, 0.055, 0.028}, M::cheek));
    }
    std::vector<KavelyVector> smile;
    for (int i = 0; i <= 12; ++i) {
        const double x = (i / 12.0) * 0.25 - 0.125;
        // A parabola with raised ends: y is -0.23 in the middle and 2.8 · 0.0156 − 0.23 ≈ -0.186
        // at the corners.
        smile.push_back({x, 2.8 * x * x - 0.23, 0.543});
    }
    for (KavelyRigNode& piece : tube(smile, 0.018, M::dark, m_head, QStringLiteral("mouth")))
        add(std::move(piece));
    m_antenna = add(group(QStringLiteral("antenna"), m_head, {0, 0.64, 0}));
    std::vector<KavelyVector> stalk;
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        // The arc ends at (0.5, 0.42 · sin 0.9π ≈ 0.13), where the tip is placed; change both
        // together.
        stalk.push_back({0.5 * t, 0.42 * std::sin(0.9 * std::numbers::pi * t), 0});
    }
    for (KavelyRigNode& piece : tube(stalk, 0.034, M::skin, m_antenna, QStringLiteral("stalk")))
        add(std::move(piece));
    add(ellipsoid(QStringLiteral("tip"), m_antenna, {0.5, 0.13, 0}, {0.125, 0.125, 0.125}, M::tip));
    // The pivot is at the shoulder and the shape's centre 0.23 below it, so the arm swings from
    // its upper end and not about its middle.
    m_leftArm = add(group(QStringLiteral("leftArm"), m_root, {-0.46, 1.0, 0.02}));
    add(ellipsoid(QStringLiteral("leftArmShape"), m_leftArm, {0, -0.23, 0}, {0.14, 0.34, 0.16}, M::skin));
    m_rightArm = add(group(QStringLiteral("rightArm"), m_root, {0.46, 1.0, 0.02}));
    add(ellipsoid(QStringLiteral("rightArmShape"), m_rightArm, {0, -0.23, 0}, {0.14, 0.34, 0.16}, M::skin));
    m_leftFoot = add(ellipsoid(QStringLiteral("leftFoot"), m_root, {-0.25, footHeight, 0.12}, {0.24, 0.12, 0.28}, M::skin));
    m_rightFoot = add(ellipsoid(QStringLiteral("rightFoot"), m_root, {0.25, footHeight, 0.12}, {0.24, 0.12, 0.28}, M::skin));

    // Only after the last node is added, as both arrays must match the table in length.
    m_local.resize(m_nodes.size());
    m_world.resize(m_nodes.size());
    // apply() places the movable nodes alone, so the fixed ones get their local matrices here,
    // once.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        place(i);
    apply(KavelyPose());
}

// The returned index serves as `parent` for later nodes. Appending only is what keeps parents
// ahead of children.
int KavelyRig::add(KavelyRigNode node)
{
    m_nodes.push_back(std::move(node));
    return int(m_nodes.size()) - 1;
}

// Refreshes the local matrix alone; the world matrices stay as they were until apply() runs
// through them.
void KavelyRig::place(std::size_t i)
{
    const KavelyRigNode& n = m_nodes[i];
    const std::array<double, 9> euler = KavelyMatrix::eulerRotation(n.angles);
    // The movable nodes turn by Euler angles alone, a tube's pieces by their orientation alone.
    const KavelyRotation& q = n.orientation;
    // A unit quaternion without a vector part turns nothing, so the product below can be skipped.
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        m_local[i] = KavelyMatrix::node(n.position, euler, n.scale);
        return;
    }
    const std::array<double, 9> turn = KavelyMatrix::rotation(q);
    std::array<double, 9> r{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += euler[static_cast<std::size_t>(row * 3 + k)] * turn[static_cast<std::size_t>(k * 3 + column)];
            r[static_cast<std::size_t>(row * 3 + column)] = sum;
        }
    }
    m_local[i] = KavelyMatrix::node(n.position, r, n.scale);
}

// Sets absolute values from the pose, never increments, so earlier poses leave no trace and poses
// may come in any order.
void KavelyRig::apply(const KavelyPose& pose)
{
    // Changes a node and rebuilds its local matrix in one step, so that the two cannot drift
    // apart.
    const auto set = [this](int i, auto change) {
        change(m_nodes[static_cast<std::size_t>(i)]);
        place(static_cast<std::size_t>(i));
    };
    set(m_root, [&](KavelyRigNode& n) {
        n.angles = {pose.pitch, pose.yaw, pose.roll};
        n.position = {pose.shift, pose.lift, 0};
    });
    set(m_head, [&](KavelyRigNode& n) { n.angles = {pose.headPitch, pose.headYaw, pose.headRoll}; });
    set(m_belly, [&](KavelyRigNode& n) { n.scale = {1, pose.breath, 1}; });
    set(m_leftArm, [&](KavelyRigNode& n) { n.angles.z = pose.leftArm; });
    set(m_rightArm, [&](KavelyRigNode& n) { n.angles.z = pose.rightArm; });
    set(m_leftFoot, [&](KavelyRigNode& n) { n.position.y = pose.leftFoot + footHeight; });
    set(m_rightFoot, [&](KavelyRigNode& n) { n.position.y = pose.rightFoot + footHeight; });
    // Closed eyes stay thin slits.
    for (const int eye : m_eyes)
        set(eye, [&](KavelyRigNode& n) { n.scale.y = std::max(pose.eyes, 0.04) * eyeHeight; });
    set(m_antenna, [&](KavelyRigNode& n) { n.angles.z = pose.antenna; });

    // Parents come before their children in the table.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const int parent = m_nodes[i].parent;
        m_world[i] = parent < 0 ? m_local[i] : m_world[static_cast<std::size_t>(parent)] * m_local[i];
    }
}

// Must name every node apply() changes. One left out would count as fixed, and triangles that some
// pose uncovers would be hidden for good.
bool KavelyRig::moves(std::size_t i) const
{
    const int n = static_cast<int>(i);
    return n == m_root || n == m_head || n == m_belly || n == m_leftArm || n == m_rightArm || n == m_leftFoot
           || n == m_rightFoot || n == m_eyes[0] || n == m_eyes[1] || n == m_antenna;
}

// Finds the nearest common ancestor and asks whether anything moves between it and either node.
// The crown and headShape meet at the head and are joined; body and headShape meet at the root,
// with the movable head between, and are not. A node is not joined to itself, so no piece hides
// its own triangles.
bool KavelyRig::rigidlyJoined(std::size_t a, std::size_t b) const
{
    if (a == b || a >= m_nodes.size() || b >= m_nodes.size())
        return false;
    const auto parent = [this](int n) { return m_nodes[static_cast<std::size_t>(n)].parent; };
    // A node counts as its own ancestor, so an eye and its highlight meet at the eye.
    const auto below = [&](int ancestor, int n) {
        for (; n >= 0; n = parent(n)) {
            if (n == ancestor)
                return true;
        }
        return false;
    };
    // The nearest node of b's line that a's line holds too; -1 above the root.
    int common = static_cast<int>(b);
    while (common >= 0 && !below(common, static_cast<int>(a)))
        common = parent(common);
    for (const std::size_t start : {a, b}) {
        // Stops short of the common node, whose motion carries both alike.
        for (int n = static_cast<int>(start); n != common; n = parent(n)) {
            if (moves(static_cast<std::size_t>(n)))
                return false;
        }
    }
    return true;
}

// Names must match exactly; a tube's pieces are numbered from 1, as in "mouth.1" to "mouth.12".
int KavelyRig::find(const QString& name) const
{
    const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const KavelyRigNode& n) { return n.name == name; });
    return it == m_nodes.end() ? -1 : int(it - m_nodes.begin());
}

KavelyMatrix KavelyRig::view()
{
    // Moves the scene opposite to the eye, which thus stands at (0, 1.39, 8) looking along -z.
    return KavelyMatrix::translation({0, -cameraHeight, -cameraDistance});
}

KavelyMatrix KavelyRig::projection(double aspect)
{
    // The height shown is fixed and the width follows: aspect 2 shows 3.4 to each side, while a
    // narrow view crops the sides.
    const double halfWidth = viewHalfHeight * aspect;
    return KavelyMatrix::orthographic(-halfWidth, halfWidth, -viewHalfHeight, viewHalfHeight, 0.1, 30);
}

const std::array<KavelyLight, 4>& KavelyRig::lights()
{
    static const std::array<KavelyLight, 4> all{{
        {{-3, 5, 5}, 420, false},
        {{3, 2, 3}, 90, false},
        {{0, 3, -3}, 150, false},
        {{}, 90, true},
    }};
    return all;
}

} // namespace kavel
