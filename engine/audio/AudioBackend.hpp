#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioVoice.hpp"

namespace nh {

// Where the voices are heard. The audio system owns their state and timing; a backend only
// renders what it is given each frame, so every backend behaves the same to the game.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // The voices sounding this frame (ids absent from the list have ended).
    virtual void Render(const std::vector<AudioVoice>& voices) = 0;
    // The app went to the background (true) or came back.
    virtual void SetSuspended(bool suspended) {}
};

}  // namespace nh
