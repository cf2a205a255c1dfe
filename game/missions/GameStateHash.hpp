#pragma once

namespace nh {

// Adds the game's own state to the world hash that --state-hash and replays check: the
// player's health, the cash, the mission and the call under way.
void AddGameStateToHash();

}  // namespace nh
