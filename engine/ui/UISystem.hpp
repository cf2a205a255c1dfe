#pragma once
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/UIMesh.hpp"
#include "engine/ui/UINavigation.hpp"

namespace nh {

class Canvas;
class GameObject;
class Graphic;
class ImGuiBridge;
class OnScreenControl;
class PointerDispatcher;
class Selectable;
class Transform;

// Runs the UI: lays out every visible canvas for the screen, turns the mouse and every
// finger into pointer events just after input is read (so Update sees this frame's clicks),
// draws the canvases over the 3D scene, and hosts the immediate-mode GUI (OnGUI).
// Screen positions are pixels from the bottom-left corner, as Input gives them.
class UISystem : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    // Just after input (-1000) in every phase; before the renderer (1000) draws the overlay.
    int Order() const override { return -900; }

    void OnFrameStart() override;
    // Lays out the new scene's canvases once so their fonts are rasterised behind the loading panel.
    void OnSceneLoaded() override;
    void OnGUIBegin() override;
    void OnGUIEnd() override;

    // Pixels: the window's drawable size, or the renderer's headless size.
    Vector2 screenSize() const;
    // Headless screen size (sets the renderer's), pixels.
    void SetScreenSize(int width, int height);

    // The player's UI scale (0.5 to 2), multiplying every canvas; kept as "nh.ui.scale" (percent).
    float uiScale() const { return uiScale_; }
    void SetUIScale(float scale, bool store = true);
    // The display's density, dots per inch: what sizes the touch controls for a thumb.
    float displayDpi() const { return displayDpi_; }
    void SetDisplayDpi(float dpi);
    // The player's inset from the long edges (a notch, a rounded corner), percent of the
    // screen's long side (0 to 10); kept as "nh.ui.safeInset". Canvases that follow the safe
    // area lay out inside it.
    int safeInsetPercent() const { return safeInset_; }
    void SetSafeInsetPercent(int percent, bool store = true);
    // The screen less the inset, pixels (bottom-left origin).
    Rect SafeArea() const;
    // Reads the UI scale from the store (done on the first frame when the store is open).
    void LoadSettings();
    // Writes every on-screen control's layout and the UI scale to the store, and flushes it.
    void SaveSettings();

    // The topmost raycast target under a screen point (canvas order, then hierarchy order), or
    // null. For the mouse, on-screen controls for fingers only are passed through.
    GameObject* RaycastTopmost(Vector2 screenPoint, bool mouse = false);
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint);

    // Test and bot input: real touch events through InputSystem::Inject (fingers numbered
    // from 1000 so they never meet a real one); they take effect at the next frame start.
    // A tap: down now, up one frame later (a touch lifted in the frame it began).
    void ClickAt(Vector2 screenPoint);
    void PointerDown(int finger, Vector2 screenPoint);
    void PointerMove(int finger, Vector2 screenPoint);
    void PointerUp(int finger, Vector2 screenPoint);
    // Screen point at the centre of a UI object.
    static Vector2 CentreOf(const GameObject* go);

    // Pixels a press must travel before it becomes a drag.
    float dragThreshold = 5;

    // Keyboard and gamepad focus.
    UINavigation& navigation() { return navigation_; }
    const std::vector<Selectable*>& selectables() const { return selectables_; }

    // Graphics drawn in the last frame (headless too).
    int drawnGraphicCount() const { return drawnGraphics_; }
    // The canvases drawn this frame, bottom first.
    std::vector<Canvas*> SortedCanvases() const;

    // The immediate-mode GUI (Dear ImGui) behind GUI::Button and friends.
    ImGuiBridge& imgui() { return *imgui_; }
    // Takes an SDL_Event for Dear ImGui's SDL backend (keys, text, wheel). True when ImGui used it.
    bool ProcessSdlEvent(const void* sdlEvent);

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    void Register(OnScreenControl* c);
    void Unregister(OnScreenControl* c);

    // One drawable of a canvas this frame, in draw order.
    struct Node {
        GameObject* object;
        Graphic* graphic;
        Rect rect;     // screen pixels
        float alpha;   // CanvasGroups above
        bool blocksRaycasts;
        float scale;   // pixels per canvas unit
    };
    // The graphics of a canvas in draw order (what the hit test and the drawing walk).
    void CollectNodes(Canvas* canvas, std::vector<Node>& out) const;

private:
    void Raycast(Vector2 p, std::vector<GameObject*>& hits, bool firstOnly, bool mouse = false);
    void Collect(Transform* t, const Rect& parentRect, float scale, float alpha, bool blocks, bool root,
                 std::vector<Node>& out) const;
    void Draw();
    void SubmitMesh(const UIMesh& mesh, const Graphic* graphic);
    void DrawFocusFrame();

    std::vector<Canvas*> canvases_;
    std::vector<uint64_t> canvasSeq_;
    uint64_t nextCanvasSeq_ = 0;
    std::vector<Selectable*> selectables_;
    std::vector<OnScreenControl*> controls_;
    std::unique_ptr<PointerDispatcher> pointers_;
    std::unique_ptr<ImGuiBridge> imgui_;
    float uiScale_ = 1;
    float displayDpi_ = 160;
    int safeInset_ = 0;
    bool settingsLoaded_ = false;
    int drawnGraphics_ = 0;
    int overlayCallback_ = 0;
    UIMesh mesh_;
    UINavigation navigation_;
};

}  // namespace nh
