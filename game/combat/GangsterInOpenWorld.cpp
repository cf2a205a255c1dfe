#include "game/combat/GangsterInOpenWorld.hpp"

#include <algorithm>

#include "engine/core/Transform.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"

namespace nh {

GangsterInOpenWorld::~GangsterInOpenWorld() = default;

void GangsterInOpenWorld::Awake() { instance = this; }

void GangsterInOpenWorld::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GangsterInOpenWorld::killingGangsterOpenWorld() {
    ++count;
    if (count == 2) Invoke(&GangsterInOpenWorld::Generate, 30.0f);
}

void GangsterInOpenWorld::Generate() {
    if (gangstar1 && postion1) Watch(Instantiate(*gangstar1, postion1->position(), Quaternion()));
    if (gangstar2 && postion2) Watch(Instantiate(*gangstar2, postion2->position(), Quaternion()));
    count = 0;
}

void GangsterInOpenWorld::Watch(GameObject* gangster) {
    if (gangster) watched_.push_back(gangster);
}

void GangsterInOpenWorld::Update() {
    // A death is its health running out; a gangster removed some other way counts as one too,
    // or the street would stay empty for good.
    std::erase_if(watched_, [this](const Ref<GameObject>& r) {
        GameObject* go = r.get();
        auto* health = go ? go->GetComponent<EnemyFireGroundedRobot>() : nullptr;
        if (go && (!health || !health->dead)) return false;
        killingGangsterOpenWorld();
        return true;
    });
}

}  // namespace nh
