#include "game/menus/ClotheHolder.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"

namespace nh {

ClotheHolder::~ClotheHolder() {
    if (Instance == this)
        Instance = nullptr;
}

void ClotheHolder::Awake() {
    // The wardrobe scene places a holder each visit; the first one keeps the lists.
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

void ClotheHolder::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void ClotheHolder::Add(std::vector<int>& list, int index) {
    if (std::find(list.begin(), list.end(), index) == list.end())
        list.push_back(index);
}

}  // namespace nh
