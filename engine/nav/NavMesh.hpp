#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.hpp"
#include "engine/nav/NavBuildInput.hpp"
#include "engine/nav/NavBuildReport.hpp"
#include "engine/nav/NavMeshHit.hpp"

namespace nh {

struct NavMeshData;

// A tiled navigation mesh built with Recast; queries run on the main thread.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh, or loads it from DataFolder/navcache when an identical input was built before.
    // Null (with a log line) when nothing in the input is walkable.
    static std::shared_ptr<NavMesh> Build(const NavBuildInput& input, NavBuildReport* report = nullptr);

    // The nearest point on the mesh within `maxDistance` metres of `pos`.
    bool SamplePosition(const Vector3& pos, float maxDistance, NavMeshHit* hit) const;
    // Walks the surface from `from` (snapped to the mesh) toward `to`; true if an edge blocks the way,
    // with the hit point and edge normal in `hit`.
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit* hit) const;
    // Corner points of the shortest path, start and end included; false if either end is off the mesh.
    // A path to an unreachable point ends at the nearest reachable one.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>* corners) const;

    const NavBuildSettings& settings() const;
    int tileCount() const;

    NavMeshData& data() const { return *data_; }

private:
    explicit NavMesh(std::unique_ptr<NavMeshData> data);
    std::unique_ptr<NavMeshData> data_;
};

}  // namespace nh
