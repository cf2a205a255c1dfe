#pragma once

namespace nh {

class GameManager;
class UIManager;

// The open world's screens: the head-up display (cash, health, the phone, kill count, play
// clock, pause and the on-foot controls), and over it the hit flash, the call's subtitles,
// the landing panel, pause, win, loss, the restart question and the loading screen, all
// wired to the two managers.
class MissionHud {
public:
    static void Build(GameManager& gm, UIManager& ui);
};

}  // namespace nh
