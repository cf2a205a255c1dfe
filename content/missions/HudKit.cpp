/*
 * Makes the basic UI pieces for other screens: Node creates and anchors an object, Label puts
 * shadowed text on such a node, and Panel adds a background to an object the caller already has.
 */
#include "content/missions/HudKit.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Sprite.hpp"

namespace nh::HudKit {

GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor(anchor, pos, size);
    return go;
}

Image* Panel(GameObject* go, const Color& colour, int radius) {
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect(radius);
    // Slicing stretches the middle of the sprite and leaves its corners alone, so `radius` holds
    // at any panel size.
    img->type = ImageType::Sliced;
    img->color = colour;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& s, int fontSize, TextAnchor align, const Color& colour) {
    GameObject* go = Node(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = colour;
    auto* shadow = go->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.85f};
    shadow->effectDistance = {1.5f, -1.5f};
    return t;
}

}  // namespace nh::HudKit
