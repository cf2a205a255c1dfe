#pragma once
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class Animator;
class AudioSource;
class Collider;
class ParticleSystem;
class PlayerCamera;
class Transform;
struct RaycastHit;

// The on-foot player's controls: melee, jumping, shooting mode, the weapon cycle, the fire
// button with its hit-scan bullets and rockets, the upper-body aim and swimming.
class PlayerController : public Behaviour {
public:
    // The controller created last.
    static inline PlayerController* instance = nullptr;

    // The character's animator; looked up on this object on the first frame when unset.
    Ref<Animator> anim;
    // Plays melee and gun sounds; looked up on this object on the first frame when unset.
    Ref<AudioSource> myAudio;
    // Its transform gives the aim ray and the camera pitch.
    Ref<PlayerCamera> playerCam;
    // The shooting buttons, shown only in shooting mode.
    Ref<GameObject> shootingControls;
    // The melee buttons, hidden in shooting mode.
    Ref<GameObject> btnkick, btnPunch, btnJumpRole;
    // Last local rotation given to the upper body (Euler degrees).
    Vector3 uperBodyRotation;
    // The spine bone turned to aim.
    Ref<Transform> playerUperBody;
    // Follows the touch look pitch.
    Ref<Transform> dummyUperRotation;
    // The camera's follow target restored by ResetCam.
    Ref<Transform> mainCharacter;

    // The weapon model now shown.
    Ref<Transform> activeWeapon;
    // 0 pistol, 1 sub-machine gun, 2 assault rifle, 3 minigun, 4 rocket launcher.
    std::vector<Ref<Transform>> weaponsList;
    int weaponCounter = 0;
    // Position in the weapon cycle: 0 the pistol, then the owned list in order.
    int temp = 0;
    float fireRate = 0.2f;   // seconds
    float soundRate = 0.2f;  // seconds
    float bulletDamage = 5;
    float nextFireTime = 0, nextSoundTime = 0;  // seconds of game time

    // Look pitch (degrees), smoothed and target.
    float orbitY = 0, tempY = 0;
    float minOrbitY = 20, maxOrbitY = 80;
    float lerpSmoothing = 0.2f;    // per second
    float touchSmoothing = 0.02f;  // degrees per unit of "Camera Y"

    bool bodyEffect = false;
    bool firing = false;
    // Which upper-body axis follows the camera pitch.
    bool rotateUpperBody = false;
    bool shootModeStatus = false;
    // A melee or movement action is under way; suspends aiming.
    bool actionInProcess = false;

    AudioClip bulletsClip;
    Ref<ParticleSystem> muzzleParticle, bulletShellsParticle;
    // Impact effects by surface; a copy of the effect object holding each is spawned per hit.
    Ref<ParticleSystem> ps_Wood, ps_Dirt, ps_Metal, ps_Concrete;

    // The point enemies aim at.
    Ref<Transform> targetHitPoint;
    // Trigger volumes on the fist and the foot.
    Ref<GameObject> punchCollider, kickCollider;
    // The phone model raised during a mission call.
    Ref<GameObject> mobilePhone;
    // The cash pick-up a dead civilian drops.
    const Template* cashCivilian = nullptr;

    const Template* missile = nullptr;
    Ref<Transform> missleSpawnPoint;
    Ref<GameObject> spawnedMissile;
    float missileSpeedAdjustment = 1;

    AudioClip meleeAttackSwap;
    // When false the fire button is ignored.
    bool enableShooting = true;

    // The assigned animator, else the one on this object; null when there is neither.
    Animator* animator() const;

    ~PlayerController() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    // The whole per-frame input state machine: action buttons, fire button, aiming.
    void CheckActionInput();
    // In shooting mode drops the aiming layer for `delay` seconds.
    void CheckIsShooting(float delay);
    void ResetLayerWeight();
    void DisableCollider();
    void ShowShootingMode();
    // Touch look: the pitch of dummyUperRotation.
    void TouchSwipes();
    void PlayMeleeAttackSound();
    void ResetCam();

    // Next weapon of the cycle: the pistol, then the owned weapons in the order bought.
    void SwitchWeapon();
    void ActivateWeapon(bool show);
    void bazookaWeapon(bool show);
    // One hit-scan bullet along the camera's line.
    void RaycastBullet();
    // Gated by soundRate.
    void PlayBulletAudio();
    // Waits, launches the rocket, shows the back-blast and deals the rocket's hit.
    Routine bazookaMissileInstntitate();
    void RaycastBullet1();
    Routine fleshOff(GameObject* obj);
    void StopGatling();
    // Hold the flight controller's rise and sink while the fly-up and fly-down controls are held.
    void upFlyTrue(bool toSet);
    void downFlyTrue(bool toSet);
    // Drops a cash pick-up at `civilianPos` (a dying civilian's own marker).
    void InstantiateCash(Transform* civilianPos);

private:
    void ActionButtons();
    bool KickMeansGetIn() const;
    void FireButton();
    void Aim();
    void StopFiring();
    void ShowAimLayer(float weight);
    // The camera's line, or false when there is no camera.
    bool CameraRay(Vector3& origin, Vector3& direction) const;
    // The shot along the camera's line (triggers ignored); false when nothing is hit.
    bool CastShot(RaycastHit& hit);
    // Hides the shown gun and, when `show`, shows the selected one; null when none is shown.
    Transform* ShowSelectedModel(bool show);
    void SpawnImpact(const Ref<ParticleSystem>& effect, const Vector3& point);
};

}  // namespace nh
