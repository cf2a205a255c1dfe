#include "content/models/OutfitPiece.hpp"

namespace nh {

void OutfitPiece::OnEnable() { Show(true); }
void OutfitPiece::OnDisable() { Show(false); }

void OutfitPiece::Show(bool on) {
    for (auto& p : parts)
        if (GameObject* go = p.get(); go && !go->destroyed()) go->SetActive(on);
}

}  // namespace nh
