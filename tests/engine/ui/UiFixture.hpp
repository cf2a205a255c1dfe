#pragma once
#include <filesystem>

#include "engine/input/InputSystem.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A headless engine with a UI at 1280x720 and a progress store in a fresh folder.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("nh_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open(dir);
        ui = &engine().System<UISystem>();
        ui->SetScreenSize(1280, 720);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    Canvas* MakeCanvas(std::string name = "Canvas", int order = 0) {
        auto* c = Make(std::move(name))->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // An object with an Image under `parent`, anchored at `anchor`, `pos` and `size` in canvas units.
    GameObject* MakeImage(std::string name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        GameObject* go = Make(std::move(name), parent);
        RectTransform::Of(go)->SetAnchor(anchor, pos, size);
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(std::string name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       int* clicks) {
        GameObject* go = MakeImage(std::move(name), parent, anchor, pos, size);
        auto* b = go->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // A tap at the object's centre, finished (down and up).
    void Tap(const GameObject* go) {
        ui->ClickAt(UISystem::CentreOf(go));
        StepFrames(2);
    }

    std::filesystem::path dir;
    UISystem* ui = nullptr;
};

}  // namespace nh::testing
