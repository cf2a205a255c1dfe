#include "content/scenes/SceneRegistry.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/app/Application.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/SpeechSynth.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace nh {
namespace {

// Plays every effect once, then a spoken line, then quits: run it with
// --audio-dump to get one WAV that holds the whole sound set.
class SoundParade : public Behaviour {
public:
    float gap = 0.4f;
    void Start() override { StartRoutine(Parade()); }

    Routine Parade() {
        auto* source = GetComponent<AudioSource>();
        for (const std::string& name : SoundLibrary::Names()) {
            AudioClip clip = SoundLibrary::Get(name);
            // Loops and music are long: a few seconds tell what they are.
            float length = std::min(clip.length(), name == "music" ? 8.0f : 4.0f);
            Log::Info("sound parade: ", name, " (", clip.length(), " s)");
            source->clip = clip;
            source->loop = false;
            source->Play();
            co_await WaitForSeconds(length + gap);
            source->Stop();
        }
        AudioClip line = SpeechSynth::Speak("Hey, it's Rico. The harbour gang took my cousin. Meet me at the docks.");
        Log::Info("sound parade: spoken line (", line.length(), " s)");
        source->group = AudioGroup::Speech;
        source->clip = line;
        source->Play();
        co_await WaitForSeconds(line.length() + gap);
        Application::Quit();
    }
};

void BuildAudioDemo(Scene&) {
    GameObject* listener = GameObject::Create("Listener");
    listener->AddComponent<AudioListener>();
    GameObject* speaker = GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->spatialBlend = 0;
    source->playOnAwake = false;
    speaker->AddComponent<SoundParade>();
}

SceneRegistration reg("AudioDemo", &BuildAudioDemo);

}  // namespace
}  // namespace nh
