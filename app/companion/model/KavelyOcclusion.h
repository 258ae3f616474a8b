#pragma once

#include <vector>

namespace kavel {

class KavelyRig;

// The figure's triangles that no pose can show: those lying wholly inside another piece joined
// rigidly to theirs (the half of the mouth's tube sunk into the head, the crown's lower half, the
// caps where a tube's pieces overlap). Every piece is convex, so whatever lies inside one is
// behind its front faces seen from any side; the depth test would hide it in every frame.
class KavelyOcclusion {
public:
    // For each node, whether each triangle of its mesh (`KavelyMesh::of`) is hidden for good;
    // empty for a node without shape.
    static std::vector<std::vector<bool>> hiddenTriangles(const KavelyRig& rig);
};

} // namespace kavel
