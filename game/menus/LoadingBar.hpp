#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Image;

// A loading panel's bar: while a scene load is pending, its fill follows the load's progress.
class LoadingBar : public Behaviour {
public:
    Ref<Image> fill;

    void OnEnable() override;
    void Update() override;

private:
    bool warned_ = false;
};

}  // namespace nh
