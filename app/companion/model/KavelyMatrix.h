#pragma once

#include <array>

namespace kavel {

struct KavelyVector {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const KavelyVector&, const KavelyVector&) = default;
};

// A unit quaternion (x, y, z, w); the default turns nothing.
struct KavelyRotation {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;

    // The shortest-arc turn that takes the unit vector `from` onto the direction of `to`; a
    // half turn about an axis perpendicular to `from` when they point apart, none for a zero `to`.
    static KavelyRotation between(KavelyVector from, KavelyVector to);
    KavelyVector rotated(KavelyVector v) const;
};

// A 4 × 4 matrix for column vectors, stored column by column as OpenGL takes it.
struct KavelyMatrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }

    // T · R · S of a scene node: scaled first, then turned, then moved.
    static KavelyMatrix node(KavelyVector position, const std::array<double, 9>& rotation, KavelyVector scale);
    // The turn of Euler angles x pitch, y yaw, z roll as Rx · Ry · Rz: roll is applied first.
    static std::array<double, 9> eulerRotation(KavelyVector angles);
    static std::array<double, 9> rotation(const KavelyRotation& q);
    // The orthographic projection of the box left ... right, bottom ... top, near ... far in
    // front of the eye (OpenGL's clip space).
    static KavelyMatrix orthographic(double left, double right, double bottom, double top, double near, double far);
    static KavelyMatrix translation(KavelyVector offset);

    KavelyVector map(KavelyVector point) const;

    // Both matrices affine (last row 0 0 0 1), as every node matrix is.
    friend KavelyMatrix operator*(const KavelyMatrix& a, const KavelyMatrix& b);
};

} // namespace kavel
