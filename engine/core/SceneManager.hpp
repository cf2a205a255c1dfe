#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace nh {

class GameObject;
class Scene;

// A scene: a named set of root objects built by its builder.
class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false;  // the DontDestroyOnLoad scene
};

// A scene load in progress. `progress` goes 0 to 1; `isDone` once the new scene runs.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    // Frames left before the switch is applied.
    int framesLeft = 1;
    std::string sceneName;
};

using SceneBuilder = std::function<void(Scene&)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

// Loads scenes from the build list. Loads take effect at the end of the frame.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The build list: index 0 is the launch scene.
    static void SetBuildList(std::vector<SceneEntry> scenes);
    static const std::vector<SceneEntry>& BuildList();
    static int sceneCountInBuildSettings();

    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // The switch happens a frame later; await the operation or poll isDone.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    // The async load that will replace the scene, or null (loading panels show its progress).
    static std::shared_ptr<AsyncOperation> CurrentLoad();

    // Keeps the object (its root) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* go);
    // Keeps the object (its root: a loading panel's canvas) on screen while the next scene
    // builds; it is destroyed as soon as that scene is built.
    static void KeepDuringLoad(GameObject* go);

    // A long builder reports how far it is, 0 to 1. The pending async load's progress follows
    // (the switch itself is the last tenth of it), the listeners hear it (loading bars), and
    // `onBuildProgress` runs (the app draws a frame so the bar is seen to move).
    static void ReportBuildProgress(float fraction);
    static int AddProgressListener(std::function<void(float progress)> listener);
    static void RemoveProgressListener(int id);
    static inline std::function<void()> onBuildProgress;
    // Progress of a load that is queued but not yet building.
    static constexpr float kQueuedProgress = 0.1f;

    // Applies a pending load now; the engine calls it at the end of each frame.
    void ApplyPending();
    Scene* activeScene() { return active_.get(); }
    Scene* persistentScene() { return persistent_.get(); }
    // Loads immediately, outside the frame (the app's first scene, tests).
    bool LoadNow(std::string_view name);
    bool LoadNow(int buildIndex);
    // Called each frame by the engine to advance async loads.
    void Tick();

private:
    static SceneManager& Self();
    int IndexOf(std::string_view name) const;
    void Build(int index);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingIndex_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync_;
    std::shared_ptr<AsyncOperation> currentAsync_;
    int currentAsyncIndex_ = -1;
    std::shared_ptr<AsyncOperation> building_;
    std::vector<Ref<GameObject>> keptDuringLoad_;
    std::vector<std::pair<int, std::function<void(float)>>> progressListeners_;
    int nextListener_ = 1;
};

}  // namespace nh
