#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

class Transform;

// Brings a fresh pair of street gangsters 30 s after two of them have been killed. It watches
// the gangsters it is told about (those it spawns, and those placed with Watch) and reports
// each death to itself once: nothing else in the game reports these kills.
class GangsterInOpenWorld : public Behaviour {
public:
    // The respawner of the scene (the last one created).
    static inline GangsterInOpenWorld* instance = nullptr;

    const Template* gangstar1 = nullptr;
    const Template* gangstar2 = nullptr;
    Ref<Transform> postion1;
    Ref<Transform> postion2;
    // Kills reported since the last respawn.
    int count = 0;

    // One open-world gangster was killed.
    void killingGangsterOpenWorld();
    // Spawns the pair.
    void Generate();

    // Reports the gangster's death (its walking-enemy health running out, or its removal) once.
    void Watch(GameObject* gangster);
    const std::vector<Ref<GameObject>>& watched() const { return watched_; }

    ~GangsterInOpenWorld() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<Ref<GameObject>> watched_;
};

}  // namespace nh
