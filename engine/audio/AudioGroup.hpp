#pragma once

namespace nh {

// Which volume setting a sound follows. Music runs on unscaled time so it keeps
// playing while the game is paused; the others stand still with the game clock.
enum class AudioGroup { Effects = 0, Music = 1, Speech = 2 };

inline constexpr int kAudioGroupCount = 3;

}  // namespace nh
