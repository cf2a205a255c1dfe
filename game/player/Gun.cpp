/*
 * Fires bullets from a mounted muzzle point while a flag shared by the vehicle guns is up. Update
 * gates the rate and Shoot spawns the bullet, shows the flash and plays the sound; a routine hides
 * the flash half a second later.
 */
#include "game/player/Gun.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

Gun::~Gun() = default;

void Gun::Start() { isFire = false; }

void Gun::Update() {
    // Exactly one rate apart, unlike the on-foot gate.
    if (isFire && Time::time > nextFireTime) {
        // With fireGunRate 10, a shot at 12.0 lets the next one go in the first frame after 22.0.
        nextFireTime = Time::time + fireGunRate;
        Shoot();
    }
}

void Gun::Shoot() {
    Transform* at = InstantiatePoint.get();
    if (!bullet || !at) {
        Log::WarningOnce("Gun.bullet", "Gun on '", gameObject()->name,
                         "' has no bullet template or InstantiatePoint");
        return;
    }
    GameObject* b = Instantiate(*bullet, at->position(), at->rotation());
    BulletPrefab = b;
    if (GameObject* parent = BulletsParent.get())
        b->transform()->SetParent(parent->transform());
    if (GameObject* flash = muzzzleFlash.get()) {
        flash->SetActive(true);
        StartRoutine(GameObjFalse(flash, 0.5f));
    }
    if (auto* source = GetComponent<AudioSource>(); source && bulletShootSound)
        source->PlayOneShot(bulletShootSound);
}

Routine Gun::GameObjFalse(GameObject* obj, float time) {
    // The object may be destroyed during the wait, so it is held by a Ref and looked up again
    // afterwards.
    Ref<GameObject> held = obj;
    co_await WaitForSeconds(time);
    if (GameObject* o = held.get())
        o->SetActive(false);
}

}  // namespace nh
