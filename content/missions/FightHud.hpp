#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class GameObject;
class Image;
class PlayerController;
class Sprite;
class Text;
class Transform;

// The shooting-mode part of the head-up display: the selected weapon's icon and name, and a
// crosshair on the camera's line, where every hit-scan shot goes. Hidden outside shooting mode.
class FightHud : public Behaviour {
public:
    Ref<PlayerController> player;
    Ref<GameObject> weaponPanel, crosshair;
    Ref<Image> weaponIcon;
    Ref<Text> weaponName;
    // The crosshair's four ticks; they turn red over something a bullet hurts.
    Ref<Image> ticks[4];

    // Builds the pieces under the HUD root `hud`, following `pc`.
    static FightHud* Build(Transform* hud, PlayerController* pc);
    static std::string WeaponName(int weaponIndex);
    static std::shared_ptr<Sprite> WeaponIcon(int weaponIndex);

    void LateUpdate() override;
    // Whether the crosshair shows a target under it now.
    bool onTarget() const { return onTarget_; }

private:
    int shownWeapon_ = -1;
    bool onTarget_ = false;
};

}  // namespace nh
