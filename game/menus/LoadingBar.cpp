/*
 * Drives a fill image from two sources, a progress listener held while the component is enabled
 * and a poll of the current load in Update.
 */
#include "game/menus/LoadingBar.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/ui/Image.hpp"

namespace nh {

void LoadingBar::OnEnable() {
    if (fill)
        fill->SetFillAmount(0);
    // The callback holds a Ref instead of a raw this, so a call that finds the bar gone does
    // nothing.
    Ref<LoadingBar> self(this);
    listener_ = SceneManager::AddProgressListener([self](float p) {
        if (LoadingBar* bar = self.get())
            bar->Show(p);
    });
}

void LoadingBar::OnDisable() {
    SceneManager::RemoveProgressListener(listener_);
    listener_ = 0;
}

void LoadingBar::Show(float progress) {
    if (fill) {
        fill->SetFillAmount(progress);
    } else if (!warned_) {
        warned_ = true;
        Log::Warning("Async not loaded!");
    }
}

void LoadingBar::Update() {
    std::shared_ptr<AsyncOperation> op = SceneManager::CurrentLoad();
    if (!op)
        return;
    Show(op->progress);
    SceneManager::KeepDuringLoad(gameObject());
}

}  // namespace nh
