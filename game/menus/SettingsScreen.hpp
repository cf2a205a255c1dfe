#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

class OnScreenControl;
class Text;

// Runs the settings screen: its pages, the capture of a new key or pad button for an action,
// and the on-screen control layout editor. Every change is stored and applied by GameSettings
// (or by the control's own layout) at once; the screen only refreshes what it shows.
class SettingsScreen : public Behaviour {
public:
    // The page objects; one is shown at a time.
    std::vector<Ref<GameObject>> pages;
    // Shown again when the screen is closed (the menu panel or the pause card).
    Ref<GameObject> returnTo;
    // Shows what is being captured ("Press a key for JUMP"), hidden otherwise.
    Ref<Text> captureText;
    // The controls the layout editor moves; the shown one is selected.
    std::vector<Ref<OnScreenControl>> layoutControls;
    Ref<Text> layoutSelectedText;
    // Canvas units per step of the editor's move and resize controls.
    float moveStep = 20;
    float sizeStep = 10;

    // Called after every change to bring the shown values up to date.
    std::vector<std::function<void()>> refreshers;

    void OnEnable() override;
    void Update() override;

    void Open();
    void Close();
    void ShowPage(int index);
    int page() const { return page_; }
    void Refresh();

    // Waits for the next key (pad = false) or pad button (pad = true) and binds it to `action`;
    // Escape cancels the wait.
    void BeginCapture(const std::string& action, bool pad);
    bool capturing() const { return !captureAction_.empty(); }

    void SelectLayoutControl(int delta);
    int selectedLayoutControl() const { return selected_; }
    // Picks the editor's control that `go` belongs to; false when it is none of them.
    bool SelectLayoutControlOf(const GameObject* go);
    void MoveSelected(float dx, float dy);
    // Moves the picked control by canvas units (a drag).
    void DragSelected(Vector2 units);
    void ResizeSelected(float delta);
    void FadeSelected(float delta);
    void ResetLayouts();

private:
    OnScreenControl* Selected() const;
    void EndCapture();
    int page_ = 0;
    int selected_ = 0;
    std::string captureAction_;
    bool capturePad_ = false;
    int captureStartFrame_ = 0;
};

}  // namespace nh
