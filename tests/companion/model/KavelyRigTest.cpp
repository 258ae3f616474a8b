#include "companion/model/KavelyRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

constexpr double pi = std::numbers::pi;

void expectNear(KavelyVector actual, KavelyVector expected, double tolerance = 1e-5)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Where the node's matrix puts a point of its own space.
KavelyVector at(const KavelyRig& rig, const char* node, KavelyVector local = {})
{
    const int i = rig.find(QString::fromLatin1(node));
    EXPECT_GE(i, 0) << node;
    return rig.world(std::size_t(i)).map(local);
}

// The node's own axis as the scene sees it (its length is the scale along it).
KavelyVector axis(const KavelyRig& rig, const char* node, KavelyVector direction)
{
    const KavelyVector origin = at(rig, node);
    const KavelyVector tip = at(rig, node, direction);
    return {tip.x - origin.x, tip.y - origin.y, tip.z - origin.z};
}

double length(KavelyVector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST(KavelyRig, TubesAreCapsulesTurnedOntoEachPiece)
{
    EXPECT_TRUE(KavelyRig::tube({{1, 2, 3}}, 0.1, KavelyMaterialKind::dark, 0, QStringLiteral("t")).empty());

    const struct {
        KavelyVector from;
        KavelyVector to;
    } pieces[] = {
        {{0, 0, 0}, {0, 2, 0}},     // along y: no turn
        {{0, 0, 0}, {1, 0, 0}},     // a quarter turn onto x
        {{1, 1, 1}, {1, -2, 1}},    // straight down: a half turn
        {{0, 0, 0}, {1, 1, 1}},
        {{-0.125, 0.2, 0.5}, {-0.1, 0.18, 0.5}},
    };
    for (const auto& p : pieces) {
        const auto nodes = KavelyRig::tube({p.from, p.to}, 0.05, KavelyMaterialKind::dark, 3, QStringLiteral("t"));
        ASSERT_EQ(nodes.size(), 1u);
        const KavelyRigNode& capsule = nodes.front();
        const KavelyVector d{p.to.x - p.from.x, p.to.y - p.from.y, p.to.z - p.from.z};
        const double distance = length(d);
        EXPECT_EQ(capsule.shape, KavelyShape::capsule);
        EXPECT_EQ(capsule.parent, 3);
        expectNear(capsule.position, {(p.from.x + p.to.x) / 2, (p.from.y + p.to.y) / 2, (p.from.z + p.to.z) / 2}, 1e-12);
        EXPECT_DOUBLE_EQ(capsule.height, 0.1 + distance);
        expectNear(capsule.orientation.rotated({0, 1, 0}), {d.x / distance, d.y / distance, d.z / distance}, 1e-12);
        const KavelyRotation& q = capsule.orientation;
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12);
        // The shortest arc turns about an axis perpendicular to y: it never spins the capsule about y.
        EXPECT_NEAR(q.y, 0, 1e-12);
    }
}

TEST(KavelyRig, BuildsTheFigureInItsRestPose)
{
    const KavelyRig rig;
    // 13 points make a 12-piece smile, 17 a 16-piece antenna stalk.
    const auto count = [&](const QString& prefix) {
        return std::count_if(rig.nodes().begin(), rig.nodes().end(),
                             [&](const KavelyRigNode& n) { return n.name.startsWith(prefix); });
    };
    EXPECT_EQ(count(QStringLiteral("mouth.")), 12);
    EXPECT_EQ(count(QStringLiteral("stalk.")), 16);
    for (std::size_t i = 0; i < rig.nodes().size(); ++i)
        EXPECT_LT(rig.nodes()[i].parent, int(i)) << "parents come first";

    // Arms hang at ∓0.22 rad, feet stand at 0.12, the body is not stretched, eyes open.
    expectNear(axis(rig, "leftArm", {0, -1, 0}), {std::sin(-0.22), -std::cos(-0.22), 0});
    expectNear(axis(rig, "rightArm", {0, -1, 0}), {std::sin(0.22), -std::cos(0.22), 0});
    expectNear(at(rig, "leftFoot"), {-0.25, 0.12, 0.12});
    expectNear(at(rig, "rightFoot"), {0.25, 0.12, 0.12});
    expectNear(at(rig, "body"), {0, 0.67, 0});
    EXPECT_NEAR(length(axis(rig, "leftEye", {0, 1, 0})), 0.18, 1e-6);
    // The head's centre at 1.59, the antenna's tip above it.
    expectNear(at(rig, "headShape"), {0, 1.59, 0});
    expectNear(at(rig, "tip"), {0.5, 2.36, 0});
    // Both highlights to the viewer's upper left of their eye, in front of it.
    for (const char* eye : {"left", "right"}) {
        const KavelyVector centre = at(rig, (std::string(eye) + "Eye").c_str());
        const KavelyVector light = at(rig, (std::string(eye) + "Highlight").c_str());
        expectNear({light.x - centre.x, light.y - centre.y, light.z - centre.z}, {-0.22 * 0.135, 0.35 * 0.18, 0.88 * 0.065});
    }
    EXPECT_EQ(kavelyMaterial(rig.nodes()[std::size_t(rig.find(QStringLiteral("tip")))].material).emission,
              (std::array<double, 3>{0.4, 0.46, 0.08}));
}

TEST(KavelyRig, AppliesAPoseToTheMovableNodes)
{
    KavelyRig rig;
    KavelyPose pose;
    pose.breath = 1.1;
    pose.leftFoot = 0.1;
    pose.eyes = 0;
    pose.lift = 0.2;
    pose.shift = -0.3;
    pose.antenna = pi / 2;
    rig.apply(pose);
    // The body stretches from the ground, the figure moves as a whole.
    expectNear(at(rig, "body"), {-0.3, 0.2 + 0.67 * 1.1, 0});
    EXPECT_NEAR(length(axis(rig, "body", {0, 1, 0})), 0.61 * 1.1, 1e-6);
    expectNear(at(rig, "leftFoot"), {-0.55, 0.42, 0.12});
    // Closed eyes stay slits.
    EXPECT_NEAR(length(axis(rig, "rightEye", {0, 1, 0})), 0.0072, 1e-6);
    pose.eyes = -3;
    rig.apply(pose);
    EXPECT_NEAR(length(axis(rig, "leftEye", {0, 1, 0})), 0.0072, 1e-6);
    // The antenna turns about the viewing axis at its base: its tip swings to the left.
    expectNear(at(rig, "tip"), {-0.3 - 0.13, 0.2 + 1.59 + 0.64 + 0.5, 0});

    // Roll is applied first, then yaw, then pitch: the body's x axis, rolled up onto y, is
    // then pitched onto z. The other order would leave it on y.
    KavelyPose tilted;
    tilted.pitch = pi / 2;
    tilted.roll = pi / 2;
    rig.apply(tilted);
    expectNear(axis(rig, "root", {1, 0, 0}), {0, 0, 1});
    tilted = KavelyPose();
    tilted.headYaw = pi / 2;
    tilted.headRoll = pi / 2;
    rig.apply(tilted);
    // Rolled onto y, a turn about y leaves it there.
    expectNear(axis(rig, "head", {1, 0, 0}), {0, 1, 0});
}

TEST(KavelyRig, AFullTurnLooksLikeNone)
{
    KavelyRig turned;
    KavelyPose pose;
    pose.yaw = 2 * pi;
    turned.apply(pose);
    const KavelyRig rest;
    for (std::size_t i = 0; i < rest.nodes().size(); ++i) {
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_NEAR(turned.world(i).m[k], rest.world(i).m[k], 1e-5) << rest.nodes()[i].name.toStdString();
    }
}

TEST(KavelyRig, TheViewHoldsTheWholeFigure)
{
    const KavelyMatrix camera = KavelyRig::projection(108.0 / 112.0) * KavelyRig::view();
    // 1.7 above and below the camera's height of 1.39.
    EXPECT_NEAR(camera.map({0, 1.39, 0}).x, 0, 1e-6);
    EXPECT_NEAR(camera.map({0, 1.39, 0}).y, 0, 1e-6);
    EXPECT_NEAR(camera.map({0, 3.09, 0}).y, 1, 1e-6);
    EXPECT_NEAR(camera.map({0, -0.31, 0}).y, -1, 1e-6);
    EXPECT_NEAR(camera.map({1.7 * 108.0 / 112.0, 0, 0}).x, 1, 1e-6);
    // Near 0.1 and far 30 in front of the camera at z 8.
    EXPECT_NEAR(camera.map({0, 0, 7.9}).z, -1, 1e-6);
    EXPECT_NEAR(camera.map({0, 0, -22}).z, 1, 1e-6);

    const KavelyRig rig;
    const double antennaTop = at(rig, "tip", {0, 1, 0}).y;
    const double soles = at(rig, "leftFoot", {0, -1, 0}).y;
    EXPECT_NEAR(soles, 0, 1e-6);
    EXPECT_LT(camera.map({0, antennaTop, 0}).y, 1);
    EXPECT_GT(camera.map({0, soles, 0}).y, -1);
    // A view 1.7 high in all, centred on the camera, would cut both off.
    EXPECT_GT(antennaTop, 1.39 + 0.85);
    EXPECT_LT(soles, 1.39 - 0.85);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
