/*
 * Keeps mission objects by slot number, so slots can be filled in any order.
 */
#include "game/missions/LevelStats.hpp"

namespace nh {

LevelStats::~LevelStats() = default;

void LevelStats::SetObjective(ObjectiveSlot slot, GameObject* go) {
    if (slot.index < 0) return;
    // Filling slot 2 of an empty list grows it to 3 entries; slots 0 and 1 stay unset.
    if (size_t(slot.index) >= mainObjectives.size()) mainObjectives.resize(size_t(slot.index) + 1);
    mainObjectives[size_t(slot.index)] = go;
}

GameObject* LevelStats::Objective(ObjectiveSlot slot) const {
    return slot.index >= 0 && size_t(slot.index) < mainObjectives.size() ? mainObjectives[size_t(slot.index)].get()
                                                                          : nullptr;
}

}  // namespace nh
