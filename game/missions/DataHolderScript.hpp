#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"

namespace nh {

// The owned-weapons list, kept for the whole run across scene changes.
class DataHolderScript : public Behaviour {
public:
    // The one holder of the run.
    static inline DataHolderScript* Instance = nullptr;

    // Owned weapon numbers in the order they were first added.
    std::vector<int> weaonHolder;

    ~DataHolderScript() override;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace nh
