#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"

namespace nh {

// The indices of the owned wardrobe pieces per category, kept for the whole run.
class ClotheHolder : public Behaviour {
public:
    // The one surviving holder.
    static inline ClotheHolder* Instance = nullptr;

    std::vector<int> _shirtHolder, _pentHolder, _faceHolder, _jacketHolder, _maskHolder, _hatHolder,
        _glassesHolder;

    ~ClotheHolder() override;
    void Awake() override;
    void OnDestroy() override;

    // Adds `index` to `list` unless it is there already.
    static void Add(std::vector<int>& list, int index);
};

}  // namespace nh
