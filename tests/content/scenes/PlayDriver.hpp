#pragma once
// A scripted player for the real open world: it plays only through the devices a player has
// (keys, mouse, touches on the screen), never by calling the game. It walks on the navmesh's
// route with W and the mouse, aims with the mouse, shoots with Tab and the left button, punches
// with Q and taps on-screen buttons.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshHit.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh::testing {

class PlayDriver {
public:
    // `inject` queues one input event; `step` runs one frame; `nav` is the scene's navmesh.
    PlayDriver(std::function<void(const InputEvent&)> inject, std::function<void()> step, std::function<NavMesh*()> nav)
        : inject_(std::move(inject)), step_(std::move(step)), nav_(std::move(nav)) {}

    // Mouse pixels per degree of camera turn; learned from the first turns.
    float pixelsPerDegree = 4;

    void Frame() { step_(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) step_();
    }
    void Key(KeyCode k, bool down) { inject_(InputEvent::Key(k, down)); }
    void Tap(KeyCode k) {
        Key(k, true);
        Frames(2);
        Key(k, false);
        Frames(1);
    }
    // A finger on an on-screen control, lifted two frames later.
    void TapOn(GameObject* control) {
        const Vector2 at = UISystem::CentreOf(control);
        inject_(InputEvent::TouchBegan(7, at));
        Frames(2);
        inject_(InputEvent::TouchEnded(7, at));
        Frames(2);
    }

    // One mouse nudge that turns the view toward `point`; returns the yaw left to turn (degrees).
    float LookToward(const Vector3& point) {
        Camera* cam = Camera::main();
        if (!cam) return 0;
        Transform* t = cam->transform();
        Vector3 d = point - t->position();
        const float want = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        const Vector3 f = t->forward();
        const float have = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        const float err = Mathf::DeltaAngle(have, want);
        const float flat = std::hypot(d.x, d.z);
        const float pitchErr = std::atan2(-d.y, std::max(flat, 0.1f)) * Mathf::Rad2Deg - std::asin(-f.y) * Mathf::Rad2Deg;
        const float dx = Mathf::Clamp(err * pixelsPerDegree * 0.5f, -80.0f, 80.0f);
        const float dy = Mathf::Clamp(-pitchErr * pixelsPerDegree * 0.3f, -40.0f, 40.0f);
        if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f) inject_(InputEvent::MouseMove({640, 360}, {dx, dy}));
        return err;
    }
    bool Face(const Vector3& point, int maxFrames = 90) {
        for (int i = 0; i < maxFrames; ++i) {
            if (std::abs(LookToward(point)) < 3) return true;
            Frame();
        }
        return false;
    }

    // Walks along the navmesh's route with W held until `body` is within `within` metres of
    // `goal` (flat), or `maxSeconds` pass. `stop` ends the walk early.
    bool WalkTo(Transform* body, const Vector3& goal, float within, float maxSeconds, float frameTime,
                const std::function<bool()>& stop = {}) {
        std::vector<Vector3> route;
        NavMesh* mesh = nav_();
        // Both ends snapped onto the walkable surface: the goal may stand by a wall or on a prop.
        auto snap = [&](const Vector3& p) {
            NavMeshHit hit;
            return mesh && mesh->SamplePosition(p, 10, &hit) ? hit.position : p;
        };
        const bool found = mesh && mesh->CalculatePath(snap(body->position()), snap(goal), &route);
        if (std::getenv("NH_DRIVER_DEBUG")) std::fprintf(stderr, "mesh=%p found=%d corners=%zu\n", (void*)mesh, found, route.size());
        // The navmesh may end short of the goal (a bomb out in the road): a player walks on to it.
        if (route.empty() || std::hypot(route.back().x - goal.x, route.back().z - goal.z) > 0.5f)
            route.push_back(goal);
        size_t next = 0;
        Key(KeyCode::W, true);
        bool arrived = false;
        // Something the navmesh does not know (a pole, a parked car) can block the way: a player
        // sidesteps it, one side and then the other.
        Vector3 lastCheck = body->position();
        float checkClock = 1, sidestep = 0;
        int stuckCount = 0;
        KeyCode side = KeyCode::D;
        for (float t = 0; t < maxSeconds; t += frameTime) {
            if (stop && stop()) break;
            const Vector3 p = body->position();
            if ((checkClock -= frameTime) <= 0) {
                checkClock = 1;
                if (sidestep <= 0 && std::hypot(p.x - lastCheck.x, p.z - lastCheck.z) < 0.5f) {
                    side = ++stuckCount % 2 ? KeyCode::D : KeyCode::A;
                    Key(side, true);
                    sidestep = 0.8f + 0.2f * float(stuckCount % 4);
                }
                lastCheck = p;
            }
            if (sidestep > 0 && (sidestep -= frameTime) <= 0) Key(side, false);
            if (std::hypot(goal.x - p.x, goal.z - p.z) < within) {
                arrived = true;
                break;
            }
            while (next + 1 < route.size() && std::hypot(route[next].x - p.x, route[next].z - p.z) < 1.5f) ++next;
            const float err = LookToward(route[next] + Vector3{0, 1.5f, 0});
            if (std::getenv("NH_DRIVER_DEBUG") && int(t / frameTime) % 30 == 0)
                std::fprintf(stderr, "t=%.1f pos=%.1f,%.1f next=%zu/%zu (%.1f,%.1f) err=%.1f\n", t, p.x, p.z, next, route.size(),
                             route[next].x, route[next].z, err);
            Frame();
        }
        Key(KeyCode::W, false);
        if (sidestep > 0) Key(side, false);
        Frames(2);
        return arrived;
    }

    // Shooting mode on (Tab), the view on `target`, the left button held for `seconds`.
    void ShootAt(const std::function<Vector3()>& target, float seconds, float frameTime) {
        if (!shooting_) {
            Tap(KeyCode::Tab);
            shooting_ = true;
        }
        Face(target());
        inject_(InputEvent::MouseButton(0, true, {640, 360}));
        for (float t = 0; t < seconds; t += frameTime) {
            LookToward(target());
            Frame();
        }
        inject_(InputEvent::MouseButton(0, false, {640, 360}));
        Frames(2);
    }
    void Punch() { Tap(KeyCode::Q); }
    // Whether the camera sees `aim` on `target` unblocked: what a player checks before firing.
    static bool ClearShot(const Vector3& aim, GameObject* target) {
        Camera* cam = Camera::main();
        if (!cam || !target)
            return false;
        RaycastHit hit;
        if (!Physics::Linecast(cam->transform()->position(), aim, hit, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore))
            return true;
        for (Transform* t = hit.collider->transform(); t; t = t->parent())
            if (t->gameObject() == target)
                return true;
        return false;
    }

private:
    std::function<void(const InputEvent&)> inject_;
    std::function<void()> step_;
    std::function<NavMesh*()> nav_;
    bool shooting_ = false;
};

}  // namespace nh::testing
