#include "game/menus/LoadingBar.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/ui/Image.hpp"

namespace nh {

void LoadingBar::OnEnable() {
    if (fill) fill->SetFillAmount(0);
}

void LoadingBar::Update() {
    std::shared_ptr<AsyncOperation> op = SceneManager::CurrentLoad();
    if (!op) return;
    if (fill) {
        fill->SetFillAmount(op->progress);
    } else if (!warned_) {
        warned_ = true;
        Log::Warning("Async not loaded!");
    }
}

}  // namespace nh
