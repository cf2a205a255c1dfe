#include "content/scenes/GamePlay3Shops.hpp"

#include "content/models/PlayerParts.hpp"
#include "engine/core/GameObject.hpp"
#include "game/menus/ClotheStore.hpp"

namespace nh {

void GamePlay3Shops::Wire(GameObject& player) {
    // The shops' scenes are gone by the time the city builds, so the choice is already final.
    auto* parts = player.GetComponent<PlayerParts>();
    if (!parts)
        return;
    const int worn = ClotheStore::Choice().jacketWorn;
    for (size_t i = 0; i < parts->jackets.size(); ++i)
        if (parts->jackets[i] && parts->jackets[i]->activeSelf() != (int(i) == worn))
            parts->jackets[i]->SetActive(int(i) == worn);
}

}  // namespace nh
