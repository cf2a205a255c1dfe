#include "game/missions/timer.hpp"

#include <cstdio>

#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {

timer::~timer() = default;

void timer::Awake() {
    // A result flag still set belongs to a scene that is gone (a second result after this
    // scene's clock had already stopped): taking it would stop this clock on its first frame.
    UIManager::Settime = false;
}

void timer::Update() {
    tmer += Time::deltaTime;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", tmer);
    if (time) time->text = shown;
    if (UIManager::Settime) {
        UIManager::Settime = false;
        if (CTime) CTime->text = shown;
        if (FTime) FTime->text = shown;
        SetEnabled(false);
    }
}

}  // namespace nh
