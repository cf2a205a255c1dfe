#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Image;

// A loading panel's bar: while a scene load is pending, its fill follows the load's progress,
// and the panel's canvas stays on screen while the next scene builds, so the bar is seen to
// fill as the build reports its steps.
class LoadingBar : public Behaviour {
public:
    Ref<Image> fill;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(float progress);
    int listener_ = 0;
    bool warned_ = false;
};

}  // namespace nh
