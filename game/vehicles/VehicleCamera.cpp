#include "game/vehicles/VehicleCamera.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

void VehicleCamera::Advance() {
    ++Switch;
    if (int(cameraSwitchView.size()) < Switch) Switch = 0;
}

void VehicleCamera::FixedUpdate() {
    if (target && VirtualInput::GetButtonDown("CameraSwitch")) Advance();
}

void VehicleCamera::LateUpdate() {
    Transform* view = nullptr;
    if (target && Switch >= 1 && Switch <= int(cameraSwitchView.size())) view = cameraSwitchView[size_t(Switch - 1)].get();
    if (!target || Switch > int(cameraSwitchView.size())) Switch = 0;
    if (PlayerCamera* chase = chaseCamera.get()) {
        const bool fixed = view != nullptr;
        if (chase->enabled() == fixed) {
            chase->SetEnabled(!fixed);
            if (!fixed) chase->Snap();
        }
    }
    if (!view) return;
    transform()->SetPosition(view->position());
    const float t = Mathf::Clamp01(Time::deltaTime * 5);
    transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), view->rotation(), t).normalized());
}

}  // namespace nh
