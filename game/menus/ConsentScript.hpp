#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// The first-run screen asking the player to accept the privacy policy and terms. Accepted
// once, it is skipped from then on; declined, it comes back at the next launch.
class ConsentScript : public Behaviour {
public:
    // Build index of the scene after the screen.
    int nextSceneIndex = 1;
    // Addresses of the two pages, set per scene.
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    // The consent dialog: the first child of this object, taken on the first frame.
    Ref<GameObject> dialog;

    void Start() override;
    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();
};

}  // namespace nh
