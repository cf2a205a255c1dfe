#include "content/scenes/GamePlay3Shops.hpp"

#include "content/models/PlayerParts.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "game/menus/ClotheStore.hpp"

namespace nh {

namespace {

// Puts on the jacket of the outfit chosen, or none.
class WornJacket : public Behaviour {
public:
    void Start() override {
        auto* parts = GetComponent<PlayerParts>();
        if (!parts)
            return;
        const int worn = ClotheStore::Choice().jacketWorn;
        for (size_t i = 0; i < parts->jackets.size(); ++i)
            if (parts->jackets[i])
                parts->jackets[i]->SetActive(int(i) == worn);
    }
};

}  // namespace

void GamePlay3Shops::Wire(GameObject& player) { player.AddComponent<WornJacket>(); }

}  // namespace nh
