/*
 * Small visual behaviours are run here on a fixed frame time and compared with values worked out
 * from the engine clock: texture scrolling, rotation, typed text and a panel that spawns preview
 * effects. A test builds its objects, fills the public fields, steps frames and then reads the
 * result from the material, transform, text box or spawn point. The panel test also injects mouse
 * events and listens for messages through a recording component whose list is static and must be
 * cleared first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Template.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/AutoTyper.hpp"
#include "game/effects/EffectGenerator_Aura1.hpp"
#include "game/effects/Rotate.hpp"
#include "game/effects/UvScroll.hpp"
#include "game/effects/WindEffect.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh::testing {

namespace {

class EffectsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Set after the base set-up so that it is not overwritten. At 0.02 s a frame, 30 frames
        // make 0.6 s, and the typer's pause of 0.04 s spans two frames.
        frameTime = 0.02f;
    }
    MeshRenderer* Drawn(const char* name) {
        return Make(name)->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create());
    }
    // This reads the renderer's own material, not the one passed in when it was made; the scroll
    // test relies on the two being distinct.
    static Vector2 Offset(MeshRenderer* r) { return r->material()->GetTextureOffset("_MainTex"); }
};

TEST_F(EffectsTest, ScrollOffsetsComeFromTheClockNotFromTheLastFrame) {
    auto shared = Material::Create();
    MeshRenderer* sign = Make("Sign")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    auto* uv = sign->gameObject()->AddComponent<UvScroll>();
    uv->scrollSpeed_u = 0.5f;
    // The opposite signs show that UvScroll negates both speeds: 0.5 gives -0.5t and -2 gives +2t.
    // WindEffect keeps the sign and moves y alone.
    uv->scrollSpeed_v = -2;
    MeshRenderer* flag = Drawn("Flag");
    flag->gameObject()->AddComponent<WindEffect>()->scrollSpeed = 0.25f;
    StepFrames(30);
    // The time is read after stepping, so the expected offsets hold whatever the clock showed when
    // the test began.
    const float t = Time::time;
    EXPECT_NEAR(Offset(sign).x, -t * 0.5f, 1e-5f);
    EXPECT_NEAR(Offset(sign).y, t * 2, 1e-5f);
    EXPECT_NEAR(Offset(flag).x, 0, 1e-6f);
    EXPECT_NEAR(Offset(flag).y, t * 0.25f, 1e-5f);
    // Knocked off by someone else, it is back on the clock next frame.
    sign->material()->SetTextureOffset("_MainTex", {7, 7});
    StepFrames(1);
    EXPECT_NEAR(Offset(sign).x, -Time::time * 0.5f, 1e-5f);
    // Hours in, the offset keeps growing: the texture's wrap repeats it, not the scroller.
    StepFrames(1000);
    // By now 1031 frames have run, at least 20.62 s, so x is at or below about -10.31. An offset
    // wrapped into 0 to 1 would fail here.
    EXPECT_LT(Offset(sign).x, -10);
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), (Vector2{0, 0})) << "the object's own copy scrolls";
}

TEST_F(EffectsTest, RotateTurnsAboutItsOwnAxesInTheOrderXYZ) {
    struct Case {
        const char* name;
        bool x, y, z;
        float speed;
    };
    const Case cases[] = {{"none", false, false, false, 90},
                          {"x", true, false, false, 90},
                          {"all three", true, true, true, 900},
                          {"y and z backwards", false, true, true, -45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make("Fan");
        // The tilted start sets the object's own axes apart from the world's, so turning about the
        // wrong set gives a different result.
        go->transform()->SetRotation(Quaternion::Euler(10, 20, 30));
        auto* spin = go->AddComponent<Rotate>();
        spin->is_XAsis = c.x;
        spin->is_YAsis = c.y;
        spin->is_ZAsis = c.z;
        spin->speed = c.speed;
        Quaternion expected = go->transform()->rotation();
        StepFrames(1);
        // At speed 900 a 0.02 s frame turns 18 degrees about each axis, enough for a wrong order
        // to show beyond the tolerance. Multiplying on the right applies each turn about the axes
        // as left by the turns before it.
        const float d = c.speed * Time::deltaTime;
        if (c.x) expected = expected * Quaternion::AngleAxis(d, Vector3::right());
        if (c.y) expected = expected * Quaternion::AngleAxis(d, Vector3::up());
        if (c.z) expected = expected * Quaternion::AngleAxis(d, Vector3::forward());
        EXPECT_LT(Quaternion::Angle(go->transform()->rotation(), expected), 0.01f);
        Destroy(go);
    }
}

TEST_F(EffectsTest, TheTyperAppendsOneCharacterEveryPauseAfterWhatTheBoxHeld) {
    struct Case {
        std::string held, typed;
    };
    // The last text is three characters in four bytes, so a typer that went byte by byte would
    // show a broken half of the accent for a while.
    for (const Case& c : {Case{"", ""}, Case{"Was: ", ""}, Case{"Hi ", "ab\xC3\xA9"}}) {
        SCOPED_TRACE(c.held + "|" + c.typed);
        GameObject* go = Make("Typed");
        auto* box = go->AddComponent<Text>();
        box->text = c.held;
        auto* typer = go->AddComponent<AutoTyper>();
        typer->textBox = box;
        typer->text = c.typed;
        std::vector<std::string> seen;
        for (int i = 0; i < 20; ++i) {
            StepFrames(1);
            // Only changes are recorded, so waiting frames leave no trace, while two characters
            // added in one frame would leave an entry missing. Twenty frames give 0.4 s, ample for
            // three steps of 0.04 s.
            if (seen.empty() || seen.back() != box->text) seen.push_back(box->text);
        }
        EXPECT_EQ(typer->text, "") << "the field is emptied once taken";
        if (c.typed.empty()) {
            EXPECT_EQ(seen, (std::vector<std::string>{c.held})) << "nothing typed, nothing lost";
        } else {
            // One character per step of 0.04 s; the two bytes of the accent come together.
            EXPECT_EQ(seen, (std::vector<std::string>{c.held, c.held + "a", c.held + "ab", c.held + "ab\xC3\xA9"}));
        }
        Destroy(go);
    }
}

// An effect that records the loop message it is sent.
class Recorder : public Behaviour {
public:
    // The instances are spawned from templates and never held by the test, so they all report into
    // this one list.
    static inline std::vector<bool> heard;
    void Awake() override {
        HandleMessage("loopEffectControl", [](const MessageArg& a) {
            // A message whose argument is not a bool is passed over without being recorded.
            if (const bool* b = std::get_if<bool>(&a)) heard.push_back(*b);
        });
    }
};

// The templates are static because the panel's list keeps their addresses, which must stay valid
// while it can still spawn from them. Any index but 0 gives the second one.
const Template& Fx(int i) {
    static const Template a("Sparks", [](GameObject& r) { r.AddComponent<Recorder>(); });
    static const Template b("Smoke", [](GameObject& r) { r.AddComponent<Recorder>(); });
    return i == 0 ? a : b;
}

TEST_F(EffectsTest, PreviewButtonsReplaceTheEffectUnderTheSpawnPointAndPassTheLoopSwitch) {
    Recorder::heard.clear();
    GameObject* point = Make("Eff_Point");
    point->transform()->SetPositionAndRotation({2, 1, 3}, Quaternion::Euler(0, 45, 0));
    auto floor = Material::Create();
    GameObject* go = Make("Panel");
    auto* panel = go->AddComponent<EffectGenerator_Aura1>();
    // The spawn point has to exist before the panel, which looks it up as it is created. The rest
    // of the test depends on this, hence the assert.
    ASSERT_EQ(panel->Eff_Point.get(), point) << "found by name when created";
    panel->FloorMat = floor;
    panel->Effect_List = {&Fx(0), nullptr, &Fx(1)};
    panel->hSliderValue = 0.25f;
    StepFrames(1);
    EXPECT_EQ(floor->color, (Color{0.25f, 0.25f, 0.25f, 1}));

    // The list's button i in screen pixels (top left origin): the view shows its content from (40, 70).
    auto press = [&](int i) {
        // Rows are 40 pixels apart, so button 0 is pressed at y 35 and button 2 at y 115. The
        // input system counts from the bottom of a 720 pixel screen, which turns these into 685
        // and 605.
        const Vector2 gui{10 + 70, 20 + 40.0f * float(i) + 15};
        const Vector2 p{gui.x, 720 - gui.y};
        auto& in = engine().System<InputSystem>();
        in.Inject(InputEvent::MouseMove(p, {}));
        // A frame with the button up comes first, then one with it down, so that the press is seen
        // as a fresh one over this row. The release then gets two frames to finish the click.
        in.Inject(InputEvent::MouseButton(0, false, p));
        StepFrames(1);
        in.Inject(InputEvent::MouseButton(0, true, p));
        StepFrames(1);
        in.Inject(InputEvent::MouseButton(0, false, p));
        StepFrames(2);
    };
    press(0);
    ASSERT_EQ(point->transform()->childCount(), 1);
    Transform* first = point->transform()->GetChild(0);
    EXPECT_EQ(first->gameObject()->name, "Sparks");
    EXPECT_LT(Vector3::Distance(first->position(), {2, 1, 3}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(first->rotation(), Quaternion{}), 0.01f) << "no rotation of its own";
    EXPECT_TRUE(Recorder::heard.empty()) << "looping on: no message";

    press(1);  // the empty entry has no button: the row stays blank
    // The blank row must not clear the point either, so the earlier effect is still there.
    EXPECT_EQ(point->transform()->GetChild(0)->gameObject()->name, "Sparks");

    panel->ParticleLoopStatus(false);
    press(2);
    ASSERT_EQ(point->transform()->childCount(), 1) << "the last effect is cleared first";
    EXPECT_EQ(point->transform()->GetChild(0)->gameObject()->name, "Smoke");
    // One entry in all: throwing the switch and spawning the new effect together send a single
    // false.
    EXPECT_EQ(Recorder::heard, (std::vector<bool>{false}));
}

}  // namespace

}  // namespace nh::testing
