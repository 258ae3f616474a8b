#include "companion/model/KavelyOcclusion.h"
#include "companion/model/KavelyMesh.h"
#include "companion/model/KavelyRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

std::size_t node(const KavelyRig& rig, const char* name)
{
    const int i = rig.find(QString::fromLatin1(name));
    EXPECT_GE(i, 0) << name;
    return std::size_t(std::max(i, 0));
}

// A point of the scene in node i's own space (its matrix is affine and, for a shape, invertible).
KavelyVector inSpaceOf(const KavelyRig& rig, std::size_t i, KavelyVector p)
{
    const KavelyMatrix& m = rig.world(i);
    const double a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const double d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const double g = m.at(2, 0), h = m.at(2, 1), k = m.at(2, 2);
    const double x = p.x - m.at(0, 3), y = p.y - m.at(1, 3), z = p.z - m.at(2, 3);
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    return {((e * k - f * h) * x - (b * k - c * h) * y + (b * f - c * e) * z) / det,
            (-(d * k - f * g) * x + (a * k - c * g) * y - (a * f - c * d) * z) / det,
            ((d * h - e * g) * x - (a * h - b * g) * y + (a * e - b * d) * z) / det};
}

// Poses that move every movable part at once.
std::vector<KavelyPose> poses()
{
    KavelyPose rest;
    KavelyPose a;
    a.yaw = 0.7;
    a.pitch = -0.3;
    a.roll = 0.2;
    a.headYaw = -0.5;
    a.headPitch = 0.4;
    a.headRoll = 0.3;
    a.leftArm = 1.2;
    a.rightArm = -0.8;
    a.leftFoot = 0.1;
    a.rightFoot = 0.05;
    a.lift = 0.3;
    a.shift = -0.2;
    a.breath = 1.08;
    a.eyes = 0.1;
    a.antenna = 0.6;
    KavelyPose b = a;
    b.yaw = -2.0;
    b.breath = 0.93;
    b.eyes = 1;
    b.antenna = -0.9;
    b.headRoll = -0.6;
    return {rest, a, b};
}

TEST(KavelyOcclusion, RigidlyJoinedNodesKeepTheirPlacementToEachOtherInEveryPose)
{
    const KavelyRig rig;
    const struct {
        const char* a;
        const char* b;
        bool joined;
    } cases[] = {
        {"crown", "headShape", true},       {"mouth.3", "headShape", true}, {"stalk.1", "stalk.2", true},
        {"tip", "stalk.16", true},          {"bellyPatch", "body", true},   {"leftHighlight", "leftEye", true},
        {"leftEye", "headShape", false},    {"leftFoot", "body", false},    {"leftArmShape", "body", false},
        {"tip", "headShape", false},        {"body", "headShape", false},   {"leftHighlight", "headShape", false},
        {"crown", "crown", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rig.rigidlyJoined(node(rig, c.a), node(rig, c.b)), c.joined) << c.a << " / " << c.b;
        EXPECT_EQ(rig.rigidlyJoined(node(rig, c.b), node(rig, c.a)), c.joined) << c.b << " / " << c.a;
    }

    // What the renderer relies on: whatever the rig calls joined stays put to each other. Each
    // pair's axes are followed into the other's space through three poses.
    KavelyRig posed;
    const std::vector<KavelyPose> all = poses();
    const auto& nodes = rig.nodes();
    int pairs = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            if (nodes[i].shape == KavelyShape::none || nodes[j].shape == KavelyShape::none || !rig.rigidlyJoined(i, j))
                continue;
            ++pairs;
            for (const KavelyVector u : {KavelyVector{0, 0, 0}, KavelyVector{1, 0, 0}, KavelyVector{0, 1, 0}, KavelyVector{0, 0, 1}}) {
                posed.apply(all[0]);
                const KavelyVector first = inSpaceOf(posed, j, posed.world(i).map(u));
                for (const KavelyPose& pose : all) {
                    posed.apply(pose);
                    const KavelyVector now = inSpaceOf(posed, j, posed.world(i).map(u));
                    EXPECT_NEAR(now.x, first.x, 1e-4) << nodes[i].name.toStdString() << " in " << nodes[j].name.toStdString();
                    EXPECT_NEAR(now.y, first.y, 1e-4) << nodes[i].name.toStdString() << " in " << nodes[j].name.toStdString();
                    EXPECT_NEAR(now.z, first.z, 1e-4) << nodes[i].name.toStdString() << " in " << nodes[j].name.toStdString();
                }
            }
        }
    }
    EXPECT_GT(pairs, 100);
}

TEST(KavelyOcclusion, OnlyTrianglesInsideAJoinedPieceAreHidden)
{
    const KavelyRig rig;
    const std::vector<std::vector<bool>> hidden = KavelyOcclusion::hiddenTriangles(rig);
    ASSERT_EQ(hidden.size(), rig.nodes().size());
    const auto count = [&](const char* name) {
        const std::vector<bool>& h = hidden[node(rig, name)];
        return int(std::count(h.begin(), h.end(), true));
    };
    for (std::size_t i = 0; i < rig.nodes().size(); ++i) {
        const KavelyRigNode& n = rig.nodes()[i];
        EXPECT_EQ(int(hidden[i].size()), KavelyMesh::of(n).vertexCount() / 3) << n.name.toStdString();
    }
    // Sunk into the head: the crown's lower part, half of each piece of the mouth; the highlight
    // mostly inside its eye; where a tube's pieces overlap, their caps.
    EXPECT_GT(count("crown"), 100);
    EXPECT_GT(count("mouth.6"), 40);
    EXPECT_GT(count("leftHighlight"), 300);
    EXPECT_GT(count("stalk.8"), 30);
    // Nothing of a part that moves against everything around it. (An eye moves against the head,
    // not against its highlight: the little of it inside that is hidden.)
    for (const char* free : {"leftArmShape", "rightArmShape", "leftFoot", "rightFoot"})
        EXPECT_EQ(count(free), 0) << free;
    // Far from being all: most of the head and body show.
    EXPECT_LT(count("headShape"), 300);
    EXPECT_LT(count("body"), 300);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
