#pragma once

namespace nh {

class GameObject;

// Steps the two destructible-vehicle behaviours share.
namespace VehicleWreck {

// A character seated in the vehicle is put out (or at least off it) before the vehicle goes,
// so that removing the vehicle never removes the driver with it.
void UnseatDriver(GameObject* vehicle);
// The traffic forgets the vehicle now, lowering its live count once, if it was one of its cars.
void ForgetTraffic(GameObject* vehicle);
// The whole vehicle a hit part belongs to: the nearest object up from `hit` that carries a
// vehicle controller or else a rigid body; the top-level root when there is neither.
GameObject* VehicleOf(GameObject* hit);

}  // namespace VehicleWreck
}  // namespace nh
