#include "game/missions/timer.hpp"

#include <cstdio>

#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {

timer::~timer() = default;

void timer::Update() {
    tmer += Time::deltaTime;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", tmer);
    if (time) time->text = shown;
    if (UIManager::Settime) {
        UIManager::Settime = false;
        const std::string now = time ? time->text : std::string(shown);
        if (CTime) CTime->text = now;
        if (FTime) FTime->text = now;
        SetEnabled(false);
    }
}

}  // namespace nh
