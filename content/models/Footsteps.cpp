#include "content/models/Footsteps.hpp"

#include <string>

#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"

namespace nh {

namespace {

// Read with the first walker's build, not at its first step in play.
const AudioClip* Clips() {
    static const AudioClip clips[4] = {SoundLibrary::Get("footstep_1"), SoundLibrary::Get("footstep_2"),
                                       SoundLibrary::Get("footstep_3"), SoundLibrary::Get("footstep_4")};
    return clips;
}

}  // namespace

void Footsteps::Awake() {
    Clips();
    if (!source) source = GetComponent<AudioSource>();
    HandleMessage("LeftFoot", [this](const MessageArg&) { Step(); });
    HandleMessage("RightFoot", [this](const MessageArg&) { Step(); });
}

void Footsteps::Step() {
    AudioSource* s = source.get();
    if (!s || !s->isActiveAndEnabled()) return;
    if (Camera* cam = Camera::main())
        if ((cam->transform()->position() - transform()->position()).sqrMagnitude() > hearing * hearing) return;
    // Four steps in turn, so a walk does not tick like a clock.
    next_ = next_ % 4 + 1;
    s->PlayOneShot(Clips()[next_ - 1], volume);
    ++played_;
}

}  // namespace nh
