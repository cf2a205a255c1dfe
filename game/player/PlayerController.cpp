/*
 * Runs the on-foot character's actions, weapons and aiming from virtual buttons. Each frame Update
 * handles action buttons, then fire, then aim; LateUpdate bends the spine over the finished
 * animation. Four flags tie these together: shootModeStatus enables aiming, actionInProcess
 * suspends it during a move, and bodyEffect and firing together allow the spine override. The
 * selected weapon supplies the rate, sound and particles that firing uses, while hits are found by
 * a ray from the camera, not from the gun.
 */
#include "game/player/PlayerController.hpp"

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TemplatePool.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ForceMode.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/LayerDamage.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/player/PlayerFlyControlScriptX.hpp"
#include "game/player/WeaponStats.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {
// Metres round the shooter in which civilians run from gunfire.
constexpr float kShotPanicRadius = 25;
}  // namespace

namespace {

// Animator layer indices: attack states are looked up on the first, and the weight of the second
// is the rifle pose.
constexpr int kMeleeLayer = 1;
constexpr int kAimLayer = 2;
// Values of weaponCounter, which also indexes weaponsList, so the models must stand in the same
// order.
constexpr int kMinigun = 3;
constexpr int kLauncher = 4;

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get())
        g->SetActive(on);
}

// Gives null for a missing child as well as for a child without particles; callers then skip the
// effect.
ParticleSystem* ParticlesOfChild(Transform* t, int index) {
    if (!t || t->childCount() <= index)
        return nullptr;
    return t->GetChild(index)->gameObject()->GetComponent<ParticleSystem>();
}

}  // namespace

PlayerController::~PlayerController() {
    if (instance == this)
        instance = nullptr;
}

void PlayerController::Awake() {
    instance = this;
    // The attack clips call this at the moment of the swing.
    HandleMessage("PlayMeleeAttackSound", [this](const MessageArg&) { PlayMeleeAttackSound(); });
}

// Works before Start has pinned the animator, and may return null, so callers test the result.
Animator* PlayerController::animator() const {
    if (Animator* a = anim.get())
        return a;
    return GetComponent<Animator>();
}

void PlayerController::Start() {
    anim = animator();  // keeps an assigned animator, else pins the one on this object
    if (!myAudio)
        myAudio = GetComponent<AudioSource>();
}

void PlayerController::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void PlayerController::Update() { CheckActionInput(); }

// ---- input state machine ----

void PlayerController::CheckActionInput() {
    // The order matters: an action begun here sets actionInProcess, which already keeps Aim from
    // raising the rifle pose in the same frame.
    ActionButtons();
    FireButton();
    if (shootModeStatus && !actionInProcess)
        Aim();
}

// The pad's Y is both kick and get-in: beside a vehicle the press gets in, and the kick stands aside.
bool PlayerController::KickMeansGetIn() const {
    if (!VirtualInput::GetButtonDown("GetInOut"))
        return false;
    auto* driver = gameObject()->GetComponent<VehicleDriver>();
    // True only for a character who is not seated and has a vehicle near.
    return driver && !driver->currentVehicle() && driver->nearVehicle();
}

// Takes at most one action per frame, the first match in this chain. A press whose animation is
// still playing is refused and ends the method, so later buttons are not looked at in that frame.
void PlayerController::ActionButtons() {
    Animator* a = animator();
    auto refused = [&](const char* state) { return a && a->GetCurrentStateName(kMeleeLayer) == state; };
    auto begin = [&] {
        // ResetLayerWeight or entering shooting mode lowers this again. Outside shooting mode it
        // may stay up, as Aim is not run there.
        actionInProcess = true;
        bodyEffect = false;
    };
    if (VirtualInput::GetButtonDown("Punch")) {
        if (refused("CrossPunch"))
            return;
        begin();
        CheckIsShooting(1);
        // The punch volume stays on for two seconds, while the rifle pose returns after one.
        Invoke(&PlayerController::DisableCollider, 2);
        Show(punchCollider, true);
        if (a)
            a->SetTrigger("Punch");
    } else if (VirtualInput::GetButtonDown("Kick") && !KickMeansGetIn()) {
        if (refused("Mma Kick"))
            return;
        begin();
        CheckIsShooting(2);
        // The kick volume is on for three seconds and the rifle pose returns after two.
        Invoke(&PlayerController::DisableCollider, 3);
        Show(kickCollider, true);
        if (a)
            a->SetTrigger("Kick");
    } else if (VirtualInput::GetButtonDown("RollJump")) {
        if (refused("RollJump"))
            return;
        begin();
        CheckIsShooting(2);
        if (a)
            a->SetTrigger("RollJump");
    } else if (VirtualInput::GetButtonDown("FlyControlMode")) {
        begin();
    } else if (VirtualInput::GetButtonDown("Jump")) {
        begin();
        CheckIsShooting(1);
        DrivingInput::jump = true;  // the character controller consumes it
    } else if (VirtualInput::GetButtonDown("ShowShootingMode")) {
        // begin() must come first: on entering, ShowShootingMode sets actionInProcess back to
        // false, so Aim runs in this same frame and sets bodyEffect anew.
        begin();
        ShowShootingMode();
    } else if (VirtualInput::GetButtonDown("SwitchWeapon")) {
        SwitchWeapon();
        if (weaponCounter != kLauncher && a)
            a->SetBool("MiniGunFire", false);
    }
}

// Handles the held fire button. The launcher branch returns early, so it plays neither the muzzle
// particles nor the gun sound.
void PlayerController::FireButton() {
    Animator* a = animator();
    // Repeated each frame while shooting is not allowed, so fire already under way stops too.
    if (!enableShooting) {
        VirtualInput::ForceButtonUp("FireBullet");
        StopFiring();
        return;
    }
    if (VirtualInput::GetButton("FireBullet")) {
        if (a) {
            // The minigun has its own animator flag and does not raise "Fire", which the release
            // branch below tests.
            if (weaponCounter == kMinigun) {
                a->SetBool("MiniGunFire", true);
            } else {
                a->SetBool("Fire", true);
                a->SetBool("MiniGunFire", false);
            }
        }
        firing = true;
        // The base moves to now and then on by one rate, so shots come just over two rates apart.
        if (weaponCounter == kLauncher) {
            // With fireRate 0.5, a shot at 10.0 moves the base to 10.5, and the next passes once
            // the time is above 11.0. The base is shared with the guns, so switching weapons does
            // not skip the wait.
            if (Time::time > nextFireTime + fireRate) {
                nextFireTime = Time::time;
                StartRoutine(bazookaMissileInstntitate());
                nextFireTime += fireRate;
            }
            return;
        }
        if (Time::time > nextFireTime + fireRate) {
            nextFireTime = Time::time;
            if (ParticleSystem* m = muzzleParticle.get())
                m->Play();
            if (ParticleSystem* s = bulletShellsParticle.get())
                s->Play();
            nextFireTime += fireRate;
            RaycastBullet();
        }
        // Called on each held frame, shot or not; the sound has its own gate in PlayBulletAudio.
        PlayBulletAudio();
    } else if (a && a->GetBool("Fire")) {
        StopFiring();
    }
    // Released with only "MiniGunFire" up: StopGatling (the button's release) clears it.
}

// nextFireTime is left alone, so letting go and pressing again does not bring the next shot
// forward.
void PlayerController::StopFiring() {
    if (ParticleSystem* m = muzzleParticle.get())
        m->Stop();
    if (ParticleSystem* s = bulletShellsParticle.get())
        s->Stop();
    if (Animator* a = animator()) {
        a->SetBool("Fire", false);
        a->SetBool("MiniGunFire", false);
    }
    firing = false;
}

void PlayerController::Aim() {
    // The aim pitch follows touch only from here, so it stands still outside shooting mode and
    // during an action.
    TouchSwipes();
    const bool still =
        VirtualInput::GetAxis("HorizontalJoystick") == 0 && VirtualInput::GetAxis("VerticalJoystick") == 0;
    // Moving drops the rifle pose; standing still raises it.
    ShowAimLayer(still ? 1.0f : 0.0f);
    // Lets LateUpdate turn the spine only while the character stands still.
    bodyEffect = still;
}

// Does nothing on an animator without this layer, since the index would be out of range.
void PlayerController::ShowAimLayer(float weight) {
    if (Animator* a = animator(); a && a->layerCount() > kAimLayer)
        a->SetLayerWeight(kAimLayer, weight);
}

// Lowers the rifle pose for the length of a move so that the move's own animation shows, then has
// ResetLayerWeight raise it. Outside shooting mode there is no pose to give back.
void PlayerController::CheckIsShooting(float delay) {
    if (!shootModeStatus)
        return;
    ShowAimLayer(0);
    // Never cancelled: it still runs if shooting mode was left meanwhile.
    Invoke(&PlayerController::ResetLayerWeight, delay);
}

// Ends the pause set by an action. If the character is moving, the next Aim lowers the pose again.
void PlayerController::ResetLayerWeight() {
    ShowAimLayer(1);
    actionInProcess = false;
    bodyEffect = true;
}

// Switches off both volumes, whichever blow scheduled it.
void PlayerController::DisableCollider() {
    Show(kickCollider, false);
    Show(punchCollider, false);
}

// A toggle: callers who want a certain state must test shootModeStatus first. The melee buttons
// and the shooting controls are shown in turn, never together.
void PlayerController::ShowShootingMode() {
    Animator* a = animator();
    if (shootModeStatus) {
        Show(shootingControls, false);
        Show(btnkick, true);
        Show(btnPunch, true);
        Show(btnJumpRole, true);
        shootModeStatus = false;
        if (a)
            a->SetBool("ShootingMode", false);
        ShowAimLayer(0);
        // Keeps actionInProcess up while out of shooting mode; the branch below lowers it again.
        actionInProcess = true;
        ActivateWeapon(false);
    } else {
        shootModeStatus = true;
        Show(shootingControls, true);
        Show(btnkick, false);
        Show(btnPunch, false);
        Show(btnJumpRole, false);
        ShowAimLayer(1);
        if (a)
            a->SetBool("ShootingMode", true);
        actionInProcess = false;
        // weaponCounter is kept while the mode is off, so the weapon chosen last comes back.
        ActivateWeapon(true);
    }
}

void PlayerController::TouchSwipes() {
    (void)VirtualInput::GetAxis("Camera X");  // read, but only the pitch follows the touch
    const float y = VirtualInput::GetAxis("Camera Y");
    // The axis is subtracted, so a positive reading lowers the pitch. From orbitY 10, a reading of
    // 1 with touchSmoothing 2 aims at 8; if the eased share is 0.5, orbitY becomes 9. The clamp
    // then keeps it between minOrbitY and maxOrbitY.
    tempY = orbitY - y * touchSmoothing;
    orbitY = Mathf::Lerp(orbitY, tempY, lerpSmoothing * Time::deltaTime);
    orbitY = Mathf::Clamp(orbitY, minOrbitY, maxOrbitY);
    if (Transform* d = dummyUperRotation.get()) {
        const Vector3 e = d->eulerAngles();
        // Only the pitch is replaced; the other two angles stay as they are.
        d->SetEulerAngles({orbitY, e.y, e.z});
    }
}

void PlayerController::LateUpdate() {
    // After the animation, so the aim overrides the animated spine for this frame.
    if (!bodyEffect || !firing)
        return;
    Transform* body = playerUperBody.get();
    Transform* dummy = dummyUperRotation.get();
    PlayerCamera* cam = playerCam.get();
    if (!body || !dummy || !cam)
        return;
    const float p = cam->transform()->eulerAngles().x;
    const float q = dummy->rotation().y;
    // The camera pitch p goes on the spine's x axis, or negated on its z axis, depending on
    // rotateUpperBody. The axis left over keeps its stored value.
    uperBodyRotation =
        rotateUpperBody ? Vector3{p, q, uperBodyRotation.z} : Vector3{uperBodyRotation.x, q, -p};
    body->SetLocalEulerAngles(uperBodyRotation);
}

void PlayerController::PlayMeleeAttackSound() {
    if (AudioSource* s = myAudio.get(); s && meleeAttackSwap)
        s->PlayOneShot(meleeAttackSwap);
}

void PlayerController::ResetCam() {
    if (PlayerCamera* cam = playerCam.get())
        cam->SetTarget(mainCharacter.get());
}

// Water is told by its layer; other triggers do not touch the swimming state, which lasts until
// OnTriggerExit.
void PlayerController::OnTriggerEnter(Collider* other) {
    if (!other || other->gameObject()->layer != GameLayers::Water)
        return;
    if (Animator* a = animator()) {
        a->SetBool("Swimming", true);
        a->SetFloat("SwimAnimation", 2);
    }
}

void PlayerController::OnTriggerExit(Collider* other) {
    if (!other || other->gameObject()->layer != GameLayers::Water)
        return;
    if (Animator* a = animator())
        a->SetBool("Swimming", false);
}

// ---- weapons ----

void PlayerController::SwitchWeapon() {
    // temp is the place in the cycle: 0 stands for weapon 0, and 1 to n for the entries of
    // weaonHolder. From temp 0 with entries 2 and 4, the presses give 2, 4, 0, 2. With no holder
    // or an empty list, n is 0 and each press gives weapon 0.
    DataHolderScript* holder = FindObjectOfType<DataHolderScript>(true);
    if (!holder)
        holder = DataHolderScript::Instance;
    const int n = holder ? int(holder->weaonHolder.size()) : 0;
    ++temp;
    if (temp <= n) {
        weaponCounter = holder->weaonHolder[size_t(temp - 1)];
    } else {
        temp = 0;
        weaponCounter = 0;
    }
    // The launcher goes its own way because it takes over only the fire rate.
    if (weaponCounter >= 0 && weaponCounter <= kMinigun)
        ActivateWeapon(true);
    else if (weaponCounter == kLauncher)
        bazookaWeapon(true);
}

// Hides the previous model before showing the next, so two guns are not in hand at once. Returns
// null when hiding or when there is no model, and callers then leave the weapon settings as they
// were. activeWeapon still points to the hidden model after a hide.
Transform* PlayerController::ShowSelectedModel(bool show) {
    if (Transform* w = activeWeapon.get())
        w->gameObject()->SetActive(false);
    if (!show)
        return nullptr;
    // A counter taken from the holder may lie outside the list, so the range is tested before the
    // entry is read.
    if (weaponCounter < 0 || weaponCounter >= int(weaponsList.size()) ||
        !weaponsList[size_t(weaponCounter)]) {
        Log::WarningOnce("PlayerController.weaponsList",
                         "PlayerController: weaponsList has no model for weapon ", weaponCounter,
                         "; give it the five guns in weapon order");
        return nullptr;
    }
    Transform* w = weaponsList[size_t(weaponCounter)].get();
    activeWeapon = w;
    w->gameObject()->SetActive(true);
    return w;
}

void PlayerController::ActivateWeapon(bool show) {
    Transform* w = ShowSelectedModel(show);
    if (!w)
        return;
    // The order of the model's children is fixed: shells first, muzzle flash second.
    bulletShellsParticle = ParticlesOfChild(w, 0);
    muzzleParticle = ParticlesOfChild(w, 1);
    // A model without WeaponStats keeps the rates and sound of the weapon before it.
    if (auto* stats = w->gameObject()->GetComponent<WeaponStats>()) {
        bulletsClip = stats->bulletSFX;
        fireRate = stats->fireRate;
        soundRate = stats->soundRate;
    }
}

void PlayerController::bazookaWeapon(bool show) {
    Transform* w = ShowSelectedModel(show);
    // The launcher keeps the previous gun's sound and particles.
    if (w)
        if (auto* stats = w->gameObject()->GetComponent<WeaponStats>())
            fireRate = stats->fireRate;
}

// Writes origin and direction only on success, so callers must test the result before using them.
bool PlayerController::CameraRay(Vector3& origin, Vector3& direction) const {
    PlayerCamera* cam = playerCam.get();
    if (!cam) {
        Log::WarningOnce("PlayerController.playerCam", "PlayerController: no playerCam, shots go nowhere");
        return false;
    }
    origin = cam->transform()->position();
    direction = cam->transform()->forward();
    return true;
}

void PlayerController::SpawnImpact(const Ref<ParticleSystem>& effect, const Vector3& point) {
    ParticleSystem* ps = effect.get();
    if (!ps)
        return;
    // The copy is of the effect object kept in the scene (the one built from a template), turned
    // as that object is, not to the surface.
    GameObject* source = ps->gameObject();
    // Climbs from the effect to the nearest object built from a template, itself included. If
    // there is none, the effect's own object is copied.
    for (Transform* t = source->transform(); t; t = t->parent())
        if (t->gameObject()->sourceTemplate()) {
            source = t->gameObject();
            break;
        }
    // Pooled: a burst of fire leaves hundreds of these a second.
    TemplatePool::Get().Spawn(source, point, source->transform()->rotation());
}

// Shared by both kinds of round. The panic comes before the camera test, so it spreads even when
// no ray can be cast. hit is valid only when this returns true.
bool PlayerController::CastShot(RaycastHit& hit) {
    // Gunfire scares the street, hit or miss.
    CiviliansAI::PanicAt(transform()->position(), kShotPanicRadius);
    Vector3 origin, direction;
    if (!CameraRay(origin, direction))
        return false;
    // Trigger volumes (pick-ups, mission zones, water) are not in a shot's way.
    return Physics::Raycast(origin, direction, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore);
}

void PlayerController::RaycastBullet() {
    RaycastHit hit;
    if (!CastShot(hit))
        return;
    GameObject* hitObject = hit.collider->gameObject();
    // The four surface layers get an effect and no damage. Other layers are left to
    // ApplyLayerDamage, which gets the damage for each kind of receiver.
    switch (hitObject->layer) {
        case GameLayers::Dirt:
            SpawnImpact(ps_Dirt, hit.point);
            break;
        case GameLayers::Wood:
            SpawnImpact(ps_Wood, hit.point);
            break;
        case GameLayers::Metal:
            SpawnImpact(ps_Metal, hit.point);
            break;
        case GameLayers::Concrete:
            SpawnImpact(ps_Concrete, hit.point);
            break;
        default:
            // Enemies and runners take the adjustable bulletDamage, the rest a fixed 10.
            // Designated initializers must keep the order in which the fields are declared.
            ApplyLayerDamage(hitObject, {.vehicles = 10,
                                         .policeCars = 10,
                                         .enemies = bulletDamage,
                                         .runners = bulletDamage,
                                         .civilians = 10});
            break;
    }
}

// The heavy round: no surface effects, and police cars are not among its receivers.
void PlayerController::RaycastBullet1() {
    RaycastHit hit;
    if (CastShot(hit))
        ApplyLayerDamage(hit.collider->gameObject(), {.vehicles = 500, .enemies = 500, .runners = 500, .civilians = 500});
}

void PlayerController::PlayBulletAudio() {
    // Paced like the shots: with soundRate 0.1, a sound at 5.0 moves the base to 5.1 and the next
    // comes after 5.2.
    if (Time::time > nextSoundTime + soundRate) {
        nextSoundTime = Time::time;
        if (AudioSource* s = myAudio.get(); s && bulletsClip)
            s->PlayOneShot(bulletsClip);
        nextSoundTime += soundRate;
    }
}

Routine PlayerController::bazookaMissileInstntitate() {
    // What follows reads the state as it is after the wait, so a weapon switched meanwhile decides
    // which flash is shown.
    co_await WaitForSeconds(0.3f);
    if (missile) {
        Transform* at = missleSpawnPoint.get();
        if (!at)
            at = transform();
        GameObject* rocket = Instantiate(*missile, at->position(), at->rotation());
        spawnedMissile = rocket;
        // The minus sign pushes the rocket against its own forward axis: with
        // missileSpeedAdjustment 10 the impulse is 40 that way.
        if (auto* rb = rocket->GetComponent<Rigidbody>())
            rb->AddForce(rocket->transform()->forward() * (-4.0f * missileSpeedAdjustment),
                         ForceMode::Impulse);
    }
    if (Transform* w = activeWeapon.get())
        if (auto* stats = w->gameObject()->GetComponent<WeaponStats>())
            if (GameObject* flash = stats->bzookaFlesh.get()) {
                flash->SetActive(true);
                StartRoutine(fleshOff(flash));
            }
    // The heavy hit is a camera ray cast now, so it does not wait for the rocket to arrive.
    RaycastBullet1();
}

Routine PlayerController::fleshOff(GameObject* obj) {
    // Held by a Ref because the weapon may be gone when the wait ends.
    Ref<GameObject> flash = obj;
    co_await WaitForSeconds(0.3f);
    if (GameObject* f = flash.get())
        f->SetActive(false);
    // Counted from the flash going off, so the rocket is removed about 1.3 seconds after launch.
    co_await WaitForSeconds(1.0f);
    // Whichever rocket is newest by now, as the launcher always did.
    if (GameObject* r = spawnedMissile.get())
        Destroy(r);
}

// The minigun's counterpart to the release branch in FireButton, which does not see "MiniGunFire".
void PlayerController::StopGatling() {
    if (Animator* a = animator())
        a->SetBool("MiniGunFire", false);
    if (ParticleSystem* m = muzzleParticle.get())
        m->Stop();
    if (ParticleSystem* s = bulletShellsParticle.get())
        s->Stop();
}

// Drops the cash where the civilian stands and turned the same way; without a template or a
// civilian nothing is dropped.
void PlayerController::InstantiateCash(Transform* civilianPos) {
    if (!cashCivilian || !civilianPos)
        return;
    Instantiate(*cashCivilian, civilianPos->position(), civilianPos->rotation());
}

// Passes the climb button's state to the flight script, and is ignored while there is no instance
// of it.
void PlayerController::upFlyTrue(bool toSet) {
    if (PlayerFlyControlScriptX* fly = PlayerFlyControlScriptX::instance)
        fly->isFlyDumy = toSet;
}

void PlayerController::downFlyTrue(bool toSet) {
    if (PlayerFlyControlScriptX* fly = PlayerFlyControlScriptX::instance)
        fly->isDownDumy = toSet;
}

}  // namespace nh
