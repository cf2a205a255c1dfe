/*
 * Before each test, resets the driving input and nulls the traffic and minimap singletons, so that
 * no request or stale pointer carries over.
 */
#include "engine/core/GameObject.hpp"  // TrafficManager.hpp needs it whole
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

const StaticReset kDriving([] {
    DrivingInput::Reset();
    TrafficManager::instance = nullptr;
    MiniMapCanvas::instance = nullptr;
});

}  // namespace

}  // namespace nh::testing
