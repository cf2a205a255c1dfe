#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace nh {

class Animator;
class AudioSource;
class Slider;
class Transform;

// A standing soldier: stays put, keeps upright, aims its muzzle at `target` and shoots while
// the target is in range, now and then breaking off at random to reload, hide, walk a few steps
// or look around. Its shots are rays that hurt the player; the bullet it spawns is only seen.
// It dies when its health runs out but counts no kill.
class EnemyFireGrounded1 : public Behaviour {
public:
    ~EnemyFireGrounded1() override;

    // Spawned at each shot as the visible bullet.
    const Template* bullet = nullptr;
    // The muzzle: origin and direction of the shot ray and of the spawned bullet.
    Ref<Transform> bulletSpawnLocation;
    // Shot and gun-sound gates, seconds: consecutive shots come just over twice this apart.
    float fireRate = 1;
    float fireRateSound = 1;
    AudioClip gunSound;
    // Squared distance: the target is in range while closer than its square root.
    float maxRange = 400;
    int damageValue = 5;
    Ref<Transform> target;
    float enemyHealth = 100;
    Ref<nh::Slider> Slider;
    // Effect spawned at death (optional).
    const Template* blast = nullptr;
    // Exclusive upper bound of the behaviour draw; 3 and up mean "keep shooting".
    int animLength = 5;
    // Layers the shot ray ignores; inverted on the first frame into the layers it can hit.
    int layerMask = 512;
    float reloadingTime = 2;
    float hideTime = 2;
    float walkTime = 2;
    // Origin and direction of the probe that decides between walking and looking around.
    Ref<Transform> detectionPt;
    bool reLoad = false, hide = false, walk = false;
    // Limp body spawned in place of the soldier at death.
    const Template* ragdollDummy = nullptr;
    // Feel: a flash at the muzzle with each shot (optional).
    const Template* muzzleFlash = nullptr;

    void Start() override;
    void Update() override;

    void ReduceEnemy(float damage);
    void DisableComplete();

    void StartAnimation();
    void StopAnimation();
    void StopAnimation1();
    void TriggerAnim();
    void Reloading();
    void Hide();
    void Walk();

    bool startFire() const { return startFire_; }
    bool isInRange() const { return isInRange_; }
    bool dead() const { return dead_; }
    int randomAnim() const { return randomAnim_; }
    int shotsFired() const { return shotsFired_; }

private:
    void SetAnimBool(const char* name, bool on);
    bool startFire_ = false;
    float nextFireTime_ = 0, nextFireTimeSound_ = 0;
    Ref<AudioSource> audioSource_;
    Ref<Animator> anime_;
    Vector3 playerPos_;
    bool isInRange_ = false;
    bool dead_ = false;
    RaycastHit hit_, hit_Detection_;
    bool triggerAnime_ = true;
    int randomAnim_ = 0;
    int shotsFired_ = 0;
};

}  // namespace nh
