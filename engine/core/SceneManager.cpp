/*
 * Queues scene loads during a frame and swaps the active scene at its end. A request records a
 * build list index; ApplyPending later consumes it, and Build destroys the old objects, makes a
 * new Scene and runs the entry's builder. Async loads end up in the same index, but Tick holds
 * them back for a frame, and an AsyncOperation shared with the caller carries their progress. A
 * second, persistent scene holds objects that outlive a load. An async load that is due switches
 * in the same frame as long as Tick runs before ApplyPending.
 */
#include "engine/core/SceneManager.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>


#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace nh {

namespace {
// The static sits inside the function, so it is constructed on first use and the build list can be
// set before the engine exists.
std::vector<SceneEntry>& BuildListStorage() {
    static std::vector<SceneEntry> list;
    return list;
}
}  // namespace

// A scene keeps no list of its objects, so this filters the engine's whole object set and costs as
// much for a small scene as for a large one.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (go->scene() == this && !go->transform()->parent()) out.push_back(go);
    });
    return out;
}

SceneManager::SceneManager() {
    // An empty scene with build index -1 stands in until the first load, because GetActiveScene
    // dereferences active_ unchecked.
    active_ = std::make_unique<Scene>();
    active_->name_ = "Untitled";
    active_->loaded_ = true;
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->persistent_ = true;
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Self() { return Engine::Get().sceneManager(); }

void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) { BuildListStorage() = std::move(scenes); }
const std::vector<SceneEntry>& SceneManager::BuildList() { return BuildListStorage(); }
int SceneManager::sceneCountInBuildSettings() { return int(BuildListStorage().size()); }

int SceneManager::IndexOf(std::string_view name) const {
    const auto& list = BuildListStorage();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

void SceneManager::LoadScene(std::string_view name) {
    SceneManager& s = Self();
    int i = s.IndexOf(name);
    if (i < 0) {
        Log::Error("Scene '", name, "' couldn't be loaded because it is not in the build list");
        return;
    }
    // A later request in the same frame overwrites this one: asking for scene 1 and then scene 2
    // builds scene 2 alone.
    s.pendingIndex_ = i;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index ", buildIndex, " couldn't be loaded: the build list has ",
                   sceneCountInBuildSettings(), " scenes");
        return;
    }
    Self().pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    SceneManager& s = Self();
    int i = s.IndexOf(name);
    if (i < 0) {
        Log::Error("Scene '", name, "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    // The list keeps the operation reachable after a newer request takes over currentAsync_, so
    // ApplyPending can still mark it done and its waiter does not hang.
    s.pendingAsync_.push_back(op);
    s.currentAsync_ = op;
    s.currentAsyncIndex_ = i;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index ", buildIndex, " couldn't be loaded");
        return nullptr;
    }
    return LoadSceneAsync(BuildListStorage()[size_t(buildIndex)].name);
}

Scene& SceneManager::GetActiveScene() { return *Self().active_; }

std::shared_ptr<AsyncOperation> SceneManager::CurrentLoad() { return Self().currentAsync_; }

void SceneManager::KeepDuringLoad(GameObject* go) {
    if (!go) return;
    SceneManager& s = Self();
    GameObject* root = go->transform()->root()->gameObject();
    for (const auto& k : s.keptDuringLoad_)
        if (k.get() == root) return;
    if (root->scene() == s.persistent_.get()) return;  // already kept for good
    root->SetSceneRecursive(s.persistent_.get());
    s.keptDuringLoad_.push_back(root);
}

void SceneManager::ReportBuildProgress(float fraction) {
    SceneManager& s = Self();
    // ApplyPending sets building_ just for a build that has an async operation; a report from
    // another build has no progress to move and is dropped.
    if (!s.building_) return;
    // Halfway gives 0.1 + 0.9 * 0.5 * 0.9 = 0.505 and a full report gives 0.91; ApplyPending sets
    // the final 1.0.
    const float p = kQueuedProgress + (1 - kQueuedProgress) * std::clamp(fraction, 0.0f, 1.0f) * 0.9f;
    // Progress never moves back here, and a repeated value does not wake the listeners or draw
    // another frame.
    if (p <= s.building_->progress) return;
    s.building_->progress = p;
    // Iterates over a copy, since a listener may add or remove listeners while it runs. One
    // removed during this pass can still be called once more.
    auto listeners = s.progressListeners_;
    for (auto& [id, fn] : listeners)
        if (fn) fn(p);
    if (onBuildProgress) onBuildProgress();
}

int SceneManager::AddProgressListener(std::function<void(float)> listener) {
    SceneManager& s = Self();
    s.progressListeners_.push_back({s.nextListener_, std::move(listener)});
    // Ids count up from 1 and are not reused, so a stale id cannot remove someone else's listener.
    return s.nextListener_++;
}

void SceneManager::RemoveProgressListener(int id) {
    std::erase_if(Self().progressListeners_, [id](const auto& e) { return e.first == id; });
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    root->SetSceneRecursive(Self().persistent_.get());
}

// With framesLeft at 1, the first Tick shows progress 0.1 and drops it to 0; the second Tick
// queues the index for ApplyPending.
void SceneManager::Tick() {
    // An async load shows progress for one frame, then switches at that frame's end.
    if (currentAsync_ && !currentAsync_->isDone) {
        if (currentAsync_->framesLeft > 0) {
            currentAsync_->progress = kQueuedProgress;
            currentAsync_->framesLeft -= 1;
        } else {
            pendingIndex_ = currentAsyncIndex_;
        }
    }
}

void SceneManager::ApplyPending() {
    if (pendingIndex_ < 0) return;
    int index = pendingIndex_;
    // Cleared before the build, so a load requested by a builder or by OnDestroy stays queued for
    // the next call instead of being wiped afterwards.
    pendingIndex_ = -1;
    // Held apart from currentAsync_, which a new LoadSceneAsync during the build may replace;
    // reports then still reach the operation being built.
    if (currentAsync_ && currentAsyncIndex_ == index) building_ = currentAsync_;
    Build(index);
    building_.reset();
    // The panels kept on screen during the build have done their work.
    std::vector<Ref<GameObject>> kept;
    // Emptied before the destruction starts, so anything registered by a callback from here on
    // waits for the next load.
    kept.swap(keptDuringLoad_);
    for (auto& go : kept)
        if (go) Engine::Get().Destroy(go.get());
    // An operation started during the build may name the same scene, but its framesLeft is still
    // 1, so it is not mistaken for the finished one.
    if (currentAsync_ && currentAsyncIndex_ == index && currentAsync_->framesLeft <= 0) {
        currentAsync_->progress = 1.0f;
        currentAsync_->isDone = true;
        currentAsync_.reset();
        currentAsyncIndex_ = -1;
    }
    // Any other operation superseded by this load is finished too.
    for (auto& op : pendingAsync_) {
        if (!op->isDone && op != currentAsync_) {
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    std::erase_if(pendingAsync_, [](const auto& op) { return op->isDone; });
}

// Bypasses the queue: the old scene is gone and the new one built by the time this returns. A
// request already waiting in pendingIndex_ stays there.
bool SceneManager::LoadNow(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) {
        Log::Error("Scene '", name, "' couldn't be loaded because it is not in the build list");
        return false;
    }
    Build(i);
    return true;
}

bool SceneManager::LoadNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index ", buildIndex, " couldn't be loaded");
        return false;
    }
    Build(buildIndex);
    return true;
}

// The index must lie within the build list; the callers check it before they queue or pass it.
void SceneManager::Build(int index) {
    Engine& e = Engine::Get();
    // OnDestroy may create objects in the dying scene; sweep until none are left.
    for (int round = 0; round < 4; ++round) {
        e.DestroyAllObjects(true);
        bool leftovers = false;
        e.ForEachObject([&](GameObject* go) { leftovers |= go->scene() != persistent_.get(); });
        if (!leftovers) break;
    }
    // The reference points into the build list, so the list must not be replaced while the builder
    // runs.
    const SceneEntry& entry = BuildListStorage()[size_t(index)];
    active_->loaded_ = false;
    auto scene = std::make_unique<Scene>();
    scene->name_ = entry.name;
    scene->buildIndex_ = index;
    scene->loaded_ = true;
    // The old Scene is freed here, after the sweep, because game objects hold plain pointers to
    // their scene. Setting active_ before the builder runs lets GetActiveScene return the new
    // scene during the build.
    active_ = std::move(scene);
    Time::timeSinceLevelLoad = 0;
    e.BeginBuild();
    if (entry.build) entry.build(*active_);
    e.EndBuild();
#ifdef __GLIBC__
    // The old scene's pages go back to the system; left alone, the allocator keeps the
    // high-water mark of every load, and a long session's resident size climbs with each.
    ::malloc_trim(0);
#endif
    // Sent after EndBuild, once the hierarchy is complete.
    e.SendSceneLoaded();
}

}  // namespace nh
