/*
 * Builds an on-screen fire button and a truck with a gun, then drives them with simulated touches
 * and stepped time. Nothing links the two objects directly: the press reaches the gun through the
 * shared static flag `Gun::isFire`. Shots after the first are read from changes in the gun's
 * `nextFireTime`.
 */
#include "content/models/ModelLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/player/ButtonUpDownScript.hpp"
#include "game/player/Gun.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A vehicle gun fired by a finger on its on-screen button: one bullet at the press, then one
// per `fireGunRate` while the finger stays, none after it lifts.
class VehicleGun : public EngineFixture {};

TEST_F(VehicleGun, FiresOneBulletPerRateWhileTheButtonIsHeld) {
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = Make("GunFire", canvas->transform());
    RectTransform::Of(button)->SetAnchor({1, 0}, {-100, 100}, {120, 120});
    button->AddComponent<Image>();
    button->AddComponent<ButtonUpDownScript>();

    GameObject* truck = Make("GunTruck");
    GameObject* muzzle = Make("Muzzle", truck->transform());
    muzzle->transform()->SetLocalPosition({0, 2, 1});
    GameObject* flash = Make("Flash", muzzle->transform());
    flash->SetActive(false);
    GameObject* bullets = Make("Bullets");
    auto* gun = truck->AddComponent<Gun>();
    gun->bullet = &ModelLibrary::Bullet();
    gun->InstantiatePoint = muzzle->transform();
    gun->BulletsParent = bullets;
    gun->muzzzleFlash = flash;
    // Set after the gun is added but before any frame runs, so the two frames below must clear it
    // without letting a bullet out.
    Gun::isFire = true;  // a stale press from an earlier gun
    StepFrames(2);
    EXPECT_FALSE(Gun::isFire) << "a new gun starts released";
    EXPECT_EQ(bullets->transform()->childCount(), 0);

    const Vector2 at = UISystem::CentreOf(button);
    Touch(1, at, true);
    StepFrames(1);
    ASSERT_TRUE(Gun::isFire);
    EXPECT_EQ(bullets->transform()->childCount(), 1);
    const float firstShot = Time::time;
    ASSERT_TRUE(gun->BulletPrefab);
    EXPECT_EQ(gun->BulletPrefab->transform()->parent(), bullets->transform());
    EXPECT_NEAR((gun->BulletPrefab->transform()->position() - muzzle->transform()->position()).magnitude(), 0,
                0.3f);
    EXPECT_TRUE(flash->activeSelf());
    AdvanceSeconds(0.55f);
    EXPECT_FALSE(flash->activeSelf()) << "the flash shows for half a second";

    int shots = 1;
    float last = firstShot;
    while (Time::time < firstShot + 25) {
        // A shot shows as a moved `nextFireTime`, compared in whole milliseconds so the check
        // needs no exact float equality.
        const int before = int(gun->nextFireTime * 1000);
        StepFrames(1);
        if (int(gun->nextFireTime * 1000) != before) {
            ++shots;
            EXPECT_GE(Time::time - last, gun->fireGunRate);
            last = Time::time;
        }
    }
    // The press counts as the first shot; the 25 s window ends midway between the third, near 20
    // s, and a fourth due near 30 s.
    EXPECT_EQ(shots, 3) << "at 0, just after 10 and just after 20 s";

    Touch(1, at, false);
    StepFrames(1);
    EXPECT_FALSE(Gun::isFire);
    const float nextBefore = gun->nextFireTime;
    // Longer than the 10 s between shots, so a gun still firing would pass its next due time and
    // move `nextFireTime`.
    AdvanceSeconds(12);
    EXPECT_EQ(gun->nextFireTime, nextBefore) << "released: no more shots";
}

}  // namespace nh::testing
