/*
 * Builds rotations, node transforms and projections, and applies them to points. A rotation starts
 * as a quaternion or as Euler angles, becomes a 3 × 3 array, and node joins it with scale and
 * position. Products and map compute only the upper three rows, so every matrix is treated as
 * affine, with a last row of 0, 0, 0, 1. The builders write just the entries they need and rely on
 * a default matrix for the rest.
 */
#include "companion/model/KavelyMatrix.h"

#include <cmath>

namespace kavel {

// Only `to` is normalised here; `from` must already have length 1, or the dot product is no cosine
// and the angle comes out wrong.
KavelyRotation KavelyRotation::between(KavelyVector from, KavelyVector to)
{
    const double length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    // Written as a negation so that NaN, like a zero vector, ends in the default rotation.
    if (!(length > 0))
        return {};
    const KavelyVector d{to.x / length, to.y / length, to.z / length};
    const double dot = from.x * d.x + from.y * d.y + from.z * d.z;
    // Near -1 both the cross product and 1 + dot approach zero, so the general formula below would
    // have nothing to normalise. A w of 0 means a half turn.
    if (dot < -1 + 1e-12) {
        // Opposite directions: any axis perpendicular to `from` makes the shortest turn; this
        // one is `from` crossed with the basis vector least along it.
        const KavelyVector e = std::abs(from.x) < 0.9 ? KavelyVector{1, 0, 0} : KavelyVector{0, 1, 0};
        const KavelyVector axis{from.y * e.z - from.z * e.y, from.z * e.x - from.x * e.z, from.x * e.y - from.y * e.x};
        const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        return {axis.x / n, axis.y / n, axis.z / n, 0};
    }
    // Half-way between: (1 + from·d, from × d), normalised.
    KavelyRotation q{from.y * d.z - from.z * d.y, from.z * d.x - from.x * d.z, from.x * d.y - from.y * d.x, 1 + dot};
    // From (1, 0, 0) to (0, 1, 0) the sum is (0, 0, 1, 1) with length √2, giving z = w ≈ 0.707, a
    // quarter turn about z.
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

KavelyVector KavelyRotation::rotated(KavelyVector v) const
{
    const std::array<double, 9> r = KavelyMatrix::rotation(*this);
    return {r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
            r[6] * v.x + r[7] * v.y + r[8] * v.z};
}

// Rotations are 3 × 3, row by row.
std::array<double, 9> KavelyMatrix::eulerRotation(KavelyVector angles)
{
    // Angles are in radians. In the product a vector is turned about z first, then y, then x.
    const double cx = std::cos(angles.x), sx = std::sin(angles.x);
    const double cy = std::cos(angles.y), sy = std::sin(angles.y);
    const double cz = std::cos(angles.z), sz = std::sin(angles.z);
    // Rx · Ry · Rz multiplied out.
    return {cy * cz,                -cy * sz,                sy,
            sx * sy * cz + cx * sz, -sx * sy * sz + cx * cz, -sx * cy,
            -cx * sy * cz + sx * sz, cx * sy * sz + sx * cz, cx * cy};
}

std::array<double, 9> KavelyMatrix::rotation(const KavelyRotation& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Holds for unit quaternions only, as nothing divides by the length; a longer one would also
    // distort the vector.
    return {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
            2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
            2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
}

KavelyMatrix KavelyMatrix::node(KavelyVector position, const std::array<double, 9>& r, KavelyVector scale)
{
    KavelyMatrix out;
    const double s[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row) {
        // Scale multiplies whole columns, so it acts along the node's own axes before the
        // rotation; the position is added last and is not scaled.
        for (int column = 0; column < 3; ++column)
            out.at(row, column) = float(r[static_cast<std::size_t>(row * 3 + column)] * s[column]);
    }
    out.at(0, 3) = float(position.x);
    out.at(1, 3) = float(position.y);
    out.at(2, 3) = float(position.z);
    return out;
}

KavelyMatrix KavelyMatrix::orthographic(double left, double right, double bottom, double top, double near, double far)
{
    KavelyMatrix out;
    // Maps the box to -1 to 1 on each axis: with left 0 and right 10, x = 10 gives 0.2 · 10 - 1 =
    // 1. The z factor is negative, so z = -near lands on -1 and z = -far on 1. Opposite bounds
    // must differ, since their distance is the divisor.
    out.at(0, 0) = float(2 / (right - left));
    out.at(1, 1) = float(2 / (top - bottom));
    out.at(2, 2) = float(-2 / (far - near));
    out.at(0, 3) = float(-(right + left) / (right - left));
    out.at(1, 3) = float(-(top + bottom) / (top - bottom));
    out.at(2, 3) = float(-(far + near) / (far - near));
    return out;
}

KavelyMatrix KavelyMatrix::translation(KavelyVector offset)
{
    KavelyMatrix out;
    out.at(0, 3) = float(offset.x);
    out.at(1, 3) = float(offset.y);
    out.at(2, 3) = float(offset.z);
    return out;
}

KavelyVector KavelyMatrix::map(KavelyVector p) const
{
    // The stored floats are widened first, so the sum runs in double. There is no division by a
    // fourth coordinate.
    const auto row = [&](int r) { return double(at(r, 0)) * p.x + double(at(r, 1)) * p.y + double(at(r, 2)) * p.z + at(r, 3); };
    return {row(0), row(1), row(2)};
}

KavelyMatrix operator*(const KavelyMatrix& a, const KavelyMatrix& b)
{
    KavelyMatrix out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Only the last column takes in a's translation, which stands for the 1 at the foot of
            // b's last column. The result applies b first, then a.
            float sum = column == 3 ? a.at(row, 3) : 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.at(row, k) * b.at(k, column);
            out.at(row, column) = sum;
        }
    }
    return out;
}

} // namespace kavel
