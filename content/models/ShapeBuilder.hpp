#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

// Collects coloured primitives into one mesh, so a model part draws in one call.
// Colours go into the vertex colours; positions are in the part's own space
// (y up, z forward, x right); Euler angles in degrees.
class ShapeBuilder {
public:
    ShapeBuilder& Box(const Vector3& center, const Vector3& size, const Color& color, const Vector3& euler = {});
    // Axis along local y before `euler` turns it.
    ShapeBuilder& Cylinder(const Vector3& center, float radius, float height, const Color& color,
                           const Vector3& euler = {}, int segments = 14);
    // A cylinder along z (barrels, wheels set with euler {0, 90, 0} for x).
    ShapeBuilder& Tube(const Vector3& center, float radius, float length, const Color& color, int segments = 12);
    ShapeBuilder& Sphere(const Vector3& center, float radius, const Color& color, const Vector3& scale = Vector3::one(),
                         const Vector3& euler = {}, int segments = 14);
    ShapeBuilder& Capsule(const Vector3& center, float radius, float height, const Color& color,
                          const Vector3& euler = {}, int segments = 12);
    // A cone cut flat at both ends, axis along local y before `euler` (skirts, lamp shades).
    ShapeBuilder& Frustum(const Vector3& center, float bottomRadius, float topRadius, float height, const Color& color,
                          const Vector3& euler = {}, const Vector3& scale = Vector3::one(), int segments = 16);
    // A side profile: `profile` points are (z, y); the shape spans `width` across x, centred on `centerX`.
    ShapeBuilder& Profile(const std::vector<Vector2>& profile, float width, const Color& color, float centerX = 0);
    // A plan shape: `outline` points are (x, z), raised from `baseY` by `height`.
    ShapeBuilder& Prism(const std::vector<Vector2>& outline, float baseY, float height, const Color& color);
    // Another mesh placed with a pose and scale, tinted by `color`.
    ShapeBuilder& Add(std::shared_ptr<const Mesh> mesh, const Vector3& position, const Vector3& euler = {},
                      const Vector3& scale = Vector3::one(), const Color& color = Color::white());

    bool empty() const { return items_.empty(); }
    std::shared_ptr<Mesh> Build() const;

    // A belt loop (a tank track) in the y/z plane around two end rollers, `width` across x,
    // open at the sides (draw it double-sided).
    // Its u coordinate runs along the belt, one unit per `uvLength` metres, so scrolling the
    // texture offset in u moves the treads.
    static std::shared_ptr<Mesh> Belt(float length, float radius, float width, float uvLength, const Color& color);

private:
    std::vector<Mesh::MergeItem> items_;
};

}  // namespace nh
