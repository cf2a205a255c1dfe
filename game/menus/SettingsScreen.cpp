/*
 * Runs the settings pages, the capture of new key and pad bindings, and the editing of on-screen
 * control layouts. Refresh brings the display up to date by running the refreshers and rewriting
 * the selection and capture texts. A capture lives in captureAction_: BeginCapture fills it,
 * Update waits for a press and hands it to GameSettings, and EndCapture clears it. Layout edits
 * act on the control that Selected returns and are saved at once.
 */
#include "game/menus/SettingsScreen.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/OnScreenControl.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/GameSettings.hpp"

namespace nh {

void SettingsScreen::OnEnable() {
    // Drops a capture left pending if the screen was hidden by some way other than Close.
    EndCapture();
    Refresh();
}

void SettingsScreen::Open() {
    if (returnTo)
        returnTo->SetActive(false);
    gameObject()->SetActive(true);
    // page_ is kept through Close, so the screen reopens on the page last shown.
    ShowPage(page_);
}

void SettingsScreen::Close() {
    EndCapture();
    // Layouts are written as they change; the store is made lasting with its next flush.
    gameObject()->SetActive(false);
    if (returnTo)
        returnTo->SetActive(true);
}

void SettingsScreen::ShowPage(int index) {
    if (pages.empty())
        return;
    // With three pages, index 5 becomes 2 and -1 becomes 0. The empty check above is needed
    // because std::clamp requires its upper bound not to be below its lower one.
    page_ = std::clamp(index, 0, int(pages.size()) - 1);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i])
            pages[i]->SetActive(int(i) == page_);
    // Without this, a key pressed on the new page would still be bound to the old page's action.
    EndCapture();
    Refresh();
}

void SettingsScreen::Refresh() {
    for (auto& r : refreshers)
        if (r)
            r();
    if (layoutSelectedText) {
        OnScreenControl* c = Selected();
        layoutSelectedText->text = c ? c->controlName : std::string("-");
    }
    if (captureText) {
        captureText->gameObject()->SetActive(capturing());
        if (capturing()) {
            // The action's own name stands in when no remappable action matches it.
            std::string caption = captureAction_;
            for (const auto& a : GameSettings::RemappableActions())
                if (a.name == captureAction_)
                    caption = std::string(a.caption);
            captureText->text =
                (capturePad_ ? "Press a pad button for " : "Press a key for ") + caption + "   (Esc cancels)";
        }
    }
}

void SettingsScreen::BeginCapture(const std::string& action, bool pad) {
    captureAction_ = action;
    capturePad_ = pad;
    // The press that started the capture must not be taken as the new binding.
    captureStartFrame_ = Time::frameCount;
    Refresh();
}

void SettingsScreen::EndCapture() {
    captureAction_.clear();
    if (captureText)
        captureText->gameObject()->SetActive(false);
}

void SettingsScreen::Update() {
    // A capture begun in frame 100 reads no input until frame 101.
    if (!capturing() || Time::frameCount <= captureStartFrame_)
        return;
    // Escape stays the capture's own way out, so it cannot be bound.
    const KeyCode key = Input::FirstKeyDown();
    // Tested ahead of the pad branch, so the keyboard's Escape cancels a pad capture too.
    if (key == KeyCode::Escape) {
        EndCapture();
        Refresh();
        return;
    }
    if (capturePad_) {
        // Start and Guide stay the menu's own.
        const GamepadButton button = Input::FirstGamepadButtonDown({GamepadButton::Start, GamepadButton::Guide});
        // Count stands for no button pressed; the capture stays open and is tried again on the
        // next Update.
        if (button == GamepadButton::Count)
            return;
        GameSettings::SetPad(captureAction_, button);
    } else {
        if (key == KeyCode::None)
            return;
        GameSettings::SetKey(captureAction_, key);
    }
    // Must follow the setters, which still need captureAction_.
    EndCapture();
    Refresh();
}

// Returns null for an empty list or an empty slot, so callers check the result. The clamp keeps
// the index valid if the list has become shorter.
OnScreenControl* SettingsScreen::Selected() const {
    if (layoutControls.empty())
        return nullptr;
    return layoutControls[size_t(std::clamp(selected_, 0, int(layoutControls.size()) - 1))].get();
}

void SettingsScreen::SelectLayoutControl(int delta) {
    const int n = int(layoutControls.size());
    if (n == 0)
        return;
    // Wraps both ways. The remainder of a negative number is not positive in C++, hence the added
    // n: with four controls, stepping -1 from 0 gives -1, then 3.
    selected_ = ((selected_ + delta) % n + n) % n;
    Refresh();
}

// Climbs from the object through its parents, so a hit on a control's child selects the control.
// With a null object or no match the selection stays as it was.
bool SettingsScreen::SelectLayoutControlOf(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (size_t i = 0; i < layoutControls.size(); ++i)
            if (layoutControls[i] && layoutControls[i]->transform() == t) {
                selected_ = int(i);
                Refresh();
                return true;
            }
    return false;
}

// Adds the offset as given, whereas MoveSelected multiplies its own by moveStep.
void SettingsScreen::DragSelected(Vector2 units) {
    OnScreenControl* c = Selected();
    if (!c)
        return;
    c->InitialiseLayout();
    // This is a copy, so the control does not change until ApplyLayout.
    OnScreenControlLayout l = c->layout();
    l.position.x += units.x;
    l.position.y += units.y;
    c->ApplyLayout(l);
    c->SaveLayout();
}

void SettingsScreen::MoveSelected(float dx, float dy) {
    OnScreenControl* c = Selected();
    if (!c)
        return;
    c->InitialiseLayout();
    OnScreenControlLayout l = c->layout();
    l.position.x += dx * moveStep;
    l.position.y += dy * moveStep;
    c->ApplyLayout(l);
    c->SaveLayout();
    Refresh();
}

void SettingsScreen::ResizeSelected(float delta) {
    OnScreenControl* c = Selected();
    if (!c)
        return;
    c->InitialiseLayout();
    OnScreenControlLayout l = c->layout();
    // A size of 590 grown by 20 stops at 600.
    l.size = std::clamp(l.size + delta * sizeStep, 40.0f, 600.0f);
    c->ApplyLayout(l);
    c->SaveLayout();
    Refresh();
}

// Unlike the move and resize steps, delta is added unscaled: 0.9 plus 0.3 is held at 1.0.
void SettingsScreen::FadeSelected(float delta) {
    OnScreenControl* c = Selected();
    if (!c)
        return;
    c->InitialiseLayout();
    OnScreenControlLayout l = c->layout();
    // Never fully invisible: a control the player cannot see cannot be found again.
    l.opacity = std::clamp(l.opacity + delta, 0.2f, 1.0f);
    c->ApplyLayout(l);
    c->SaveLayout();
    Refresh();
}

// Resets the whole list, not just the selected control, and leaves the selection where it is.
void SettingsScreen::ResetLayouts() {
    for (auto& c : layoutControls)
        if (c)
            c->ResetLayout();
    Refresh();
}

}  // namespace nh
