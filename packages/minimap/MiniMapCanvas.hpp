#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector2.hpp"
#include "packages/minimap/MiniMapData.hpp"

namespace nh {

class Canvas;
class Image;
class MapIconGraphic;
class MiniMapRoute;
class MiniMapView;
class RectTransform;

// The mini-map in a corner of the HUD: the map drawn once into a texture from the scene's
// plan, shown round the player top-down (north up, or turning with the player as the player
// chooses with a tap on the map), the player's arrow in the middle and the scene's map markers on it; markers
// beyond the map's reach sit on its rim in their direction.
class MiniMapCanvas : public Behaviour {
public:
    static inline MiniMapCanvas* instance = nullptr;
    // Progress-store entry of the rotate setting (1 turns with the player, 0 north up).
    static constexpr std::string_view kRotateKey = "nh.minimap.rotate";

    // The transform the map is centred on.
    Ref<Transform> player;
    // Metres from the middle of the map to its rim.
    float viewRadius = 120;
    // Canvas units across, and from the corner.
    float size = 230;
    Vector2 margin{24, 24};
    // Which corner: (1, 1) top right, (0, 1) top left, ...
    Vector2 corner{1, 1};
    // Canvas units per metre of map texture when drawing it.
    float metresPerPixel = 1.0f;
    // The way to the current goal in world points, drawn over the map (empty: none).
    std::vector<Vector3> route;
    Color routeColor{1.0f, 0.85f, 0.1f, 0.95f};

    void SetPlayer(Transform* t) { player = t; }
    bool rotateWithPlayer() const { return rotate_; }
    void SetRotateWithPlayer(bool on, bool store = true);
    // Draws the map into its texture; call again when the plan changes.
    void SetMap(const MiniMapData& data);

    // Where a world point lands on the map, canvas units from its middle (before clamping).
    Vector2 MapOffset(const Vector3& world) const;
    // Markers drawn last frame, and how many of them sat on the rim.
    int shownMarkers() const { return shown_; }
    int edgeMarkers() const { return onEdge_; }
    // The panel's object (for tests and layout).
    RectTransform* panel() const;
    MiniMapRoute* routeGraphic() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    MapIconGraphic* IconSlot(size_t i);

    bool rotate_ = false;
    bool built_ = false;
    Ref<GameObject> panel_;
    Ref<MiniMapView> view_;
    Ref<MiniMapRoute> route_;
    Ref<MapIconGraphic> arrow_;
    std::vector<Ref<MapIconGraphic>> icons_;
    std::shared_ptr<Texture> texture_;
    Vector2 worldMin_{-500, -500}, worldMax_{500, 500};
    int shown_ = 0, onEdge_ = 0;
};

}  // namespace nh
