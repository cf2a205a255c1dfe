#include "game/missions/DataHolderScript.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/SceneManager.hpp"

namespace nh {

DataHolderScript::~DataHolderScript() {
    if (Instance == this) Instance = nullptr;
}

void DataHolderScript::Awake() {
    // A scene that places its own holder and is loaded again must not replace the first list.
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

void DataHolderScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace nh
