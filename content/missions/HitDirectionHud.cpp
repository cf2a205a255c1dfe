/*
 * Draws a fading wedge towards the source of the last enemy hit. OnGUI takes the hit's time and
 * place from EnemyHitReport, turns the place into an angle with ScreenAngle and draws one quad; it
 * stores nothing between frames, so a newer hit simply replaces the older.
 */
#include "content/missions/HitDirectionHud.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

float HitDirectionHud::ScreenAngle(const Vector3& from, const Vector3& player, const Vector3& cameraForward) {
    Vector3 d = from - player;
    d.y = 0;
    Vector3 f = cameraForward;
    f.y = 0;
    // A source right above or below, or a camera looking straight down, leaves no direction on the
    // ground, so the answer is 0, ahead.
    if (d.sqrMagnitude() < 1e-6f || f.sqrMagnitude() < 1e-6f) return 0;
    // Left-handed, y up: right = up x forward.
    const Vector3 r{f.z, 0, -f.x};
    // r is as long as f, so neither needs normalising: with f = (0, 0, 1) and d = (5, 0, 0) this
    // is atan2(5, 0), or 90 degrees.
    return std::atan2(Vector3::Dot(d, r), Vector3::Dot(d, f)) * Mathf::Rad2Deg;
}

void HitDirectionHud::OnGUI() {
    const double age = Time::timeAsDouble - EnemyHitReport::lastTime;
    if (EnemyHitReport::lastTime < 0 || age < 0 || age > showFor) return;
    GameManager* gm = GameManager::instance;
    Camera* cam = Camera::main();
    auto* rs = Engine::Get().FindSystem<RenderSystem>();
    if (!gm || !gm->activePlayer || !cam || !rs) return;
    const float a = ScreenAngle(EnemyHitReport::lastFrom, gm->activePlayer->transform()->position(),
                                cam->transform()->forward()) * Mathf::Deg2Rad;
    const float alpha = 0.85f * float(1.0 - age / showFor);
    const float cx = float(cam->pixelWidth()) * 0.5f, cy = float(cam->pixelHeight()) * 0.5f;
    // Screen y grows downwards: "ahead" is up.
    const Vector2 dir{std::sin(a), -std::cos(a)};
    const Vector2 side{-dir.y, dir.x};
    const Vector2 tip{cx + dir.x * (radius + 34), cy + dir.y * (radius + 34)};
    const Vector2 base{cx + dir.x * radius, cy + dir.y * radius};
    const Color red{1, 0.15f, 0.1f, alpha};
    Vertex2D v[4];
    // The corners go round the outline: 92 pixels wide at the base, 16 at the tip.
    v[0].position = base + side * 46;
    v[1].position = tip + side * 8;
    v[2].position = tip - side * 8;
    v[3].position = base - side * 46;
    for (auto& x : v) x.color = red;
    rs->overlay().DrawQuad(v);
}

}  // namespace nh
