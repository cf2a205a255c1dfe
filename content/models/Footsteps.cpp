#include "content/models/Footsteps.hpp"

#include <string>

#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"

namespace nh {

void Footsteps::Awake() {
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
    static const AudioClip clips[4] = {SoundLibrary::Get("footstep_1"), SoundLibrary::Get("footstep_2"),
                                       SoundLibrary::Get("footstep_3"), SoundLibrary::Get("footstep_4")};
    s->PlayOneShot(clips[next_ - 1], volume);
    ++played_;
}

}  // namespace nh
