#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Color.hpp"

namespace nh {

class Mesh;

// Geometry gathered for one merged draw or one merged collider. Faces are oriented
// by the outward direction they are given, whatever order their corners come in.
class CityMeshBuffer {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;

    bool empty() const { return indices.empty(); }
    int triangleCount() const { return int(indices.size() / 3); }

    // Four corners in order round the quad, facing `normal`.
    void Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& normal,
              const Color& color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3);
    // A horizontal rectangle at height y facing up, uvs from world x/z over `uvScale` metres.
    void Flat(float minX, float minZ, float maxX, float maxZ, float y, const Color& color, float uvScale = 6);
    // An axis-aligned box; the bottom face is left out unless asked for.
    void Box(const Vector3& min, const Vector3& max, const Color& color, float uvScale = 6, bool bottom = false);
    // A box of `size` standing on `base`, turned `yaw` degrees about y.
    void TurnedBox(const Vector3& base, const Vector3& size, float yaw, const Color& color, float uvScale = 6);
    // A vertical wall quad from a to b (x, z), between heights y0 and y1, facing `outward`.
    void Wall(Vector2 a, Vector2 b, float y0, float y1, const Vector3& outward, const Color& color,
              float uvScale = 6);
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal, const Color& color,
                  float uvScale = 6);
    // Another mesh's triangles, moved by `m` and tinted.
    void Append(const Mesh& mesh, const Matrix4x4& m, const Color& tint);

    std::shared_ptr<Mesh> ToMesh() const;
    // The same mesh, the arrays moved into it and this buffer left empty: a city's worth of
    // geometry is not copied (and its pages touched) twice.
    std::shared_ptr<Mesh> TakeMesh();
};

}  // namespace nh
