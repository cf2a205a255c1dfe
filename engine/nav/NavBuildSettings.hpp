#pragma once

namespace nh {

// How a navmesh is voxelised and which agents it is made for. Lengths in metres.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    // Highest step an agent walks up.
    float agentMaxClimb = 0.4f;
    // Steepest walkable slope, degrees.
    float agentMaxSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    // Tile edge in cells.
    int tileSize = 64;
    // Regions smaller than this many cells squared are dropped (specks on roofs, props).
    float minRegionSize = 8.0f;
    float mergeRegionSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    // Detail mesh sampling in cells; 0 keeps polygons flat.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Worker threads for the tile build; 0 uses every core.
    int threads = 0;
    // Read and write the per-user navmesh cache.
    bool useCache = true;
};

}  // namespace nh
