#pragma once

namespace nh {

class GameManager;
class UIManager;

// What the open world takes from the menus: the pause screen's settings, Escape and the pad's
// Start to pause, pausing when the window loses focus, the stored look, subtitle and sound
// settings applied to the scene, and the loading screen's bar.
struct GamePlayMenus {
    static void Wire(GameManager& gm, UIManager& ui);
};

}  // namespace nh
