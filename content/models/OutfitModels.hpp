#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/Material.hpp"

namespace nh {

class PlayerParts;

// The wardrobe's pieces, made to fit the human figure: each piece is an object
// with an `OutfitPiece` whose parts sit on the figure's bones, and a
// `VehicleStats` price tag. Skins (faces) dress the head, hands, arms and shins
// in one tone with their own hair; piece 0 of shirts, trousers and skins is free.
class OutfitModels {
public:
    enum class Category { Shirt, Pent, Face, Jacket, Mask, Hat, Glasses };
    static constexpr int kCategoryCount = 7;

    static int Count(Category c);
    static const char* CategoryName(Category c);
    // Price in cash; 0 for the free pieces.
    static int Price(Category c, int index);

    // Builds one piece on a built figure under `root`, keeping its object under `holder`.
    // Parts share `material` (one per character, so tinting a character tints all it wears).
    static GameObject* BuildPiece(GameObject& root, Transform* holder, Category c, int index,
                                  const std::shared_ptr<Material>& material);
    // Every piece of every category under a child "Outfit" of `root`, recorded in `parts`
    // in piece order; the given pieces are worn (−1: none), every other piece hidden.
    struct Worn {
        int shirt = 0, pent = 0, face = 0, jacket = -1, mask = -1, hat = -1, glasses = -1;
    };
    static void BuildWardrobe(GameObject& root, PlayerParts& parts, const Worn& worn);
    // Only the worn pieces, with no prices: the look of a non-player character.
    static void Dress(GameObject& root, const Worn& worn);
};

}  // namespace nh
