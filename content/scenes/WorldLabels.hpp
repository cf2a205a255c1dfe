#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Engine.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Renderer2D.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

// Text captions pinned to world points and drawn centred over them on the screen overlay.
class WorldLabels : public Behaviour {
public:
    struct Label {
        std::string text;
        Vector3 world;
    };
    std::vector<Label> labels;
    Color color{0.06f, 0.06f, 0.1f, 1};

    void OnGUI() override {
        Camera* cam = Camera::main();
        auto* rs = Engine::Get().FindSystem<RenderSystem>();
        if (!cam || !rs) return;
        float h = float(cam->pixelHeight());
        for (auto& l : labels) {
            Vector3 s = cam->WorldToScreenPoint(l.world);
            // Points behind the camera project mirrored onto the screen.
            if (s.z <= 0) continue;
            float w = Renderer2D::TextWidth(l.text, 2);
            rs->overlay().DrawText(s.x - w * 0.5f, h - s.y, l.text, color, 2);
        }
    }
};

}  // namespace nh
