/*
 * Subscribes to the driver's seat events in Start and swaps the two panels on each one; OnDestroy
 * removes both handlers, because they capture this controller and must not outlive it.
 */
#include "packages/driving/GameUiController.hpp"

#include "engine/core/GameObject.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

void GameUiController::ShowOnFootPanel(bool show) {
    if (OnFootControlPanel* p = onFootPanel.get()) p->gameObject()->SetActive(show);
}

bool GameUiController::onFootPanelShown() const {
    OnFootControlPanel* p = onFootPanel.get();
    return p && p->gameObject()->activeSelf();
}

void GameUiController::Start() {
    VehicleDriver* d = driver.get();
    if (!d) return;
    // Listener ids mean something only to the driver that issued them, so that driver is
    // remembered apart from the public `driver`, which can be reassigned.
    subscribed_ = d;
    seatedId_ = d->onSeated.AddListener([this](VehicleController*) { Seated(true); });
    leftId_ = d->onLeftVehicle.AddListener([this](VehicleController*) { Seated(false); });
}

void GameUiController::Seated(bool seated) {
    ShowOnFootPanel(!seated);
    if (GameObject* p = drivingPanel.get()) p->SetActive(seated);
}

void GameUiController::OnDestroy() {
    if (VehicleDriver* d = subscribed_.get()) {
        d->onSeated.RemoveListener(seatedId_);
        d->onLeftVehicle.RemoveListener(leftId_);
    }
}

}  // namespace nh
