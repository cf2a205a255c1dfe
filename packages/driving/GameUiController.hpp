#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class GameObject;
class OnFootControlPanel;
class VehicleDriver;

// Switches the package's on-screen control groups: the on-foot panel while the player
// walks and, given a driver, the driving controls while it sits in a vehicle.
class GameUiController : public Behaviour {
public:
    Ref<OnFootControlPanel> onFootPanel;
    // Shown while the driver is seated (may be null).
    Ref<GameObject> drivingPanel;
    // When set, the panels follow its getting in and out.
    Ref<VehicleDriver> driver;

    void ShowOnFootPanel(bool show);
    bool onFootPanelShown() const;

    void Start() override;
    void OnDestroy() override;

private:
    void Seated(bool seated);
    Ref<VehicleDriver> subscribed_;
    int seatedId_ = 0, leftId_ = 0;
};

}  // namespace nh
