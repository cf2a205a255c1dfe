#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>

#include "engine/nav/NavBuildSettings.hpp"

namespace nh {

// The Detour objects behind a NavMesh. Internal to engine/nav.
struct NavMeshData {
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Snaps `pos` to the nearest polygon within the box of half-size `ext`.
    dtPolyRef Nearest(const float* pos, const float* ext, float* nearest) const;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavBuildSettings settings;
    int tiles = 0;
};

}  // namespace nh
