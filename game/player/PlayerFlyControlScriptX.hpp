#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class Animator;
class CapsuleCollider;
class Rigidbody;

// Flight for the on-foot character: take off, hover, fly forward ever faster, rise and sink,
// land. Flight turns the body's gravity off and its drag up, which sets the character
// controller aside; the character is then moved directly every physics step.
class PlayerFlyControlScriptX : public Behaviour {
public:
    // The controller created last.
    static inline PlayerFlyControlScriptX* instance = nullptr;
    // Cruise speed and the value flyingSpeed returns to.
    static inline float flyingSpeedDefault = 10;

    float flyingSpeedMax = 30;
    // Units per second per unit of stick.
    float flyingSpeed = flyingSpeedDefault;
    // Seconds rise or sink has been held.
    float timer = 0;
    Ref<CapsuleCollider> cldr;
    Ref<Rigidbody> rbdy;
    // Displacement per second applied this step.
    Vector3 velocity;
    float orgColHight = 0;
    Vector3 orgVectColCenter;
    Ref<Animator> m_Animator;
    // 0 on foot, 1 flying.
    int flying = 0;
    // The take-off/landing toggle went down since the last step.
    bool homeKey = false;
    bool m_IsGrounded = false;
    float m_GroundCheckDistance = 0.3f;
    // Keeps the character in flight at cruise speed for good (scene setting).
    bool submerged = false;
    // Rise and sink held.
    bool isFlyDumy = false;
    bool isDownDumy = false;
    // Degrees per second the character turns with the horizontal stick while flying.
    float flyTurnSpeed = 90;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

private:
    void GroundCheck();
    void Move(const Vector3& delta);
    void SetBool(const char* name, bool on);
    void resetCollider();
};

}  // namespace nh
