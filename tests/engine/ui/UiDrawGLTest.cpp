/*
 * Renders a canvas label and an immediate-mode button into a real window, then checks that both
 * the UI system and the renderer report work done. Where no window can be opened, the test is
 * skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "tests/support/TestWindow.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/ImGuiBridge.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

class GuiUser : public Behaviour {
public:
    void OnGUI() override { GUI::Button({10, 10, 80, 30}, "OK"); }
};

// Needs a display (or an offscreen EGL context): draws a canvas and an ImGui frame for real.
class UiDrawGL : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        window = testing::OpenTestWindow(320, 240);
        // The skip leaves SetUp at once, so a null window is never attached.
        if (!window) GTEST_SKIP() << "no display and no offscreen context";
        engine().System<RenderSystem>().AttachWindow(window.get());
    }
    void TearDown() override {
        // Runs after a skip as well, when the pointer is still null and the reset does nothing.
        window.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<Window> window;
};

TEST_F(UiDrawGL, CanvasAndImGuiDrawIntoAWindow) {
    UISystem& ui = engine().System<UISystem>();
    auto* canvas = Make("Canvas")->AddComponent<Canvas>();
    GameObject* label = Make("Label", canvas->transform());
    RectTransform::Of(label)->SetAnchor({0.5f, 0.5f}, {}, {200, 40});
    auto* text = label->AddComponent<Text>();
    text->text = "Ready";
    text->fontSize = 24;
    label->AddComponent<Outline>();
    Make("Gui")->AddComponent<GuiUser>();
    StepFrames(3);
    // Checks only for more than zero, so a change in batching does not break the test.
    EXPECT_GT(ui.drawnGraphicCount(), 0);
    EXPECT_TRUE(ui.imgui().backendsAttached());
    EXPECT_GT(engine().System<RenderSystem>().stats().drawCalls, 0);
}

}  // namespace
}  // namespace nh
