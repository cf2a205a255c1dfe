#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class AsyncOperation;
class AudioSource;
class Button;
class Transform;

// The level selection screen: one button per mission, unlocked up to the missions won;
// a chapter button stores the mission and opens the open world on it.
class LevelSelectionManager : public Behaviour {
public:
    std::shared_ptr<AsyncOperation> ScenetoLoad;
    // The loading panel.
    Ref<Transform> LoadingDialog;
    // Click sounds; clip 0 is the button click.
    std::vector<AudioClip> _audioClip;
    std::vector<Ref<AudioSource>> _audioSource;
    // "LevelsDone" as read on the first frame.
    int unlockedlevel = 0;
    // One per mission; each one's first child is its lock marker. They start disabled.
    std::vector<Ref<Button>> levelbtns;

    void Start() override;
    // Chapters count from 1.
    void SelectChapter(int chapterNum);
    void GoBack();
    void PlayClip(int Clipno);
    Routine Loading(std::string loadLevel);

private:
    void StartLoading(const std::string& scene);
};

}  // namespace nh
