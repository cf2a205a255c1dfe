/*
 * Keeps the audio system's list of listeners in step with which are enabled; the destructor
 * removes again, and copes with an engine or system already gone.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"

namespace nh {

AudioListener::~AudioListener() {
    if (Engine* e = Engine::TryGet())
        if (auto* s = e->FindSystem<AudioSystem>()) s->RemoveListener(this);
}

void AudioListener::OnEnable() { Engine::Get().System<AudioSystem>().AddListener(this); }

void AudioListener::OnDisable() {
    if (auto* s = Engine::Get().FindSystem<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace nh
