#pragma once
// The hand-off from SDL to the input system; only the app includes this.

union SDL_Event;
struct SDL_Window;

namespace nh {

// Passes one polled SDL event to the input system (keys, mouse, fingers, game
// controllers with hot-plugging, focus loss). Other events are ignored.
void FeedSdlEvent(const SDL_Event& event);
// The window used to turn SDL's top-down coordinates into bottom-up pixels when an
// event names no window.
void SetSdlInputWindow(SDL_Window* window);
// Sends Haptics' pulses to the pads and any vibrator SDL finds.
void OpenSdlHaptics();
// Closes the game controllers opened on hot-plug and the vibrator; call before SDL_Quit.
void CloseSdlGamepads();

}  // namespace nh
