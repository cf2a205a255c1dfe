/*
 * Carries the piece's enable and disable over to its live parts, then marks the merged body dirty
 * if there is one.
 */
#include "content/models/OutfitPiece.hpp"

#include "content/models/SkinnedBody.hpp"

namespace nh {

void OutfitPiece::OnEnable() { Show(true); }
void OutfitPiece::OnDisable() { Show(false); }

void OutfitPiece::Show(bool on) {
    for (auto& p : parts)
        if (GameObject* go = p.get(); go && !go->destroyed()) go->SetActive(on);
    if (SkinnedBody* b = body.get()) b->MarkDirty();
}

}  // namespace nh
