#pragma once

namespace nh {

class GameObject;

// What the shops chose, on the player of the city: the wardrobe's record dresses the
// categories the game manager does not (the jacket).
namespace GamePlay3Shops {
void Wire(GameObject& player);
}  // namespace GamePlay3Shops

}  // namespace nh
