/*
 * Maps each widget call onto Dear ImGui items placed at absolute positions in the bridge's
 * full-screen window. Each call first asks Frame for the bridge and hands back its default if no
 * GUI frame is open. Buttons, sliders and scroll views take an id from the bridge, so the order of
 * calls in a frame decides which kept state belongs to which widget. BeginScrollView opens a child
 * window and shifts the origin for the calls after it, until EndScrollView undoes both.
 */
#include "engine/ui/GUI.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/ImGuiBridge.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {

ImGuiBridge* Frame(const char* what) {
    Engine* e = Engine::TryGet();
    ImGuiBridge* b = e ? &e->System<UISystem>().imgui() : nullptr;
    if (!b || !b->inFrame()) {
        Log::WarningOnce(std::string("gui:outside:") + what, "GUI.", what, " called outside OnGUI: ignored");
        return nullptr;
    }
    // Another ImGui context may have become current since the frame began, so this one is set
    // again on each call.
    ImGui::SetCurrentContext(b->context());
    return b;
}

// Puts the cursor at the rectangle's corner in the current window (the screen or a scroll view).
void Place(ImGuiBridge& b, const Rect& r) {
    // In a scroll view whose content starts at (100, 200), a widget at (110, 230) goes to cursor
    // (10, 30).
    Vector2 o = b.origin();
    ImGui::SetCursorPos({r.x - o.x, r.y - o.y});
}

ImVec2 ScreenCorner(ImGuiBridge& b, const Rect& r) {
    Place(b, r);
    return ImGui::GetCursorScreenPos();
}

}  // namespace

void GUI::Label(const Rect& r, std::string_view text) {
    ImGuiBridge* b = Frame("Label");
    if (!b) return;
    ImVec2 p = ScreenCorner(*b, r);
    ImGui::PushClipRect(p, {p.x + r.width, p.y + r.height}, true);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + r.width);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopClipRect();
}

bool GUI::Button(const Rect& r, std::string_view text) {
    ImGuiBridge* b = Frame("Button");
    if (!b) return false;
    Place(*b, r);
    ImGui::PushID(b->NextId());
    std::string label(text);
    // The suffix is not shown; it keeps the ImGui label from being empty when the text is.
    label += "##b";
    // ImGui gives zero and negative sizes special meanings, so both sides are held to at least 1.
    bool pressed = ImGui::Button(label.c_str(), {std::max(1.0f, r.width), std::max(1.0f, r.height)});
    ImGui::PopID();
    return pressed;
}

float GUI::HorizontalSlider(const Rect& r, float value, float left, float right) {
    ImGuiBridge* b = Frame("HorizontalSlider");
    if (!b) return value;
    float lo = std::min(left, right), hi = std::max(left, right);
    // Equal ends leave nothing to drag: 5 and 5 return 5 without drawing a slider.
    if (!(lo < hi)) return lo;
    float v = std::clamp(value, lo, hi);
    Place(*b, r);
    ImGui::PushID(b->NextId());
    // ImGui makes a slider as tall as its font plus twice the padding: a height of 30 with a
    // 16-pixel font needs 7.
    float pad = std::max(0.0f, (r.height - ImGui::GetFontSize()) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, pad});
    ImGui::SetNextItemWidth(std::max(1.0f, r.width));
    ImGui::SliderFloat("##s", &v, lo, hi, "", ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopStyleVar();
    ImGui::PopID();
    return v;
}

void GUI::Box(const Rect& r, std::string_view text) {
    ImGuiBridge* b = Frame("Box");
    if (!b) return;
    ImVec2 p = ScreenCorner(*b, r);
    ImVec2 q{p.x + r.width, p.y + r.height};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, q, IM_COL32(20, 24, 32, 190), 4);
    dl->AddRect(p, q, IM_COL32(255, 255, 255, 60), 4);
    if (!text.empty()) {
        ImVec2 ts = ImGui::CalcTextSize(text.data(), text.data() + text.size());
        dl->PushClipRect(p, q, true);
        dl->AddText({p.x + (r.width - ts.x) / 2, p.y + 3}, IM_COL32_WHITE, text.data(), text.data() + text.size());
        dl->PopClipRect();
    }
}

Vector2 GUI::BeginScrollView(const Rect& r, Vector2 scroll, const Rect& view) {
    ImGuiBridge* b = Frame("BeginScrollView");
    if (!b) return scroll;
    Place(*b, r);
    int id = b->NextId();
    ImGui::SetNextWindowContentSize({std::max(0.0f, view.width), std::max(0.0f, view.height)});
    // Only a position the caller changed is pushed in; otherwise wheel and drag scrolling stand.
    auto last = b->lastScroll().find(id);
    if (last == b->lastScroll().end() || !(last->second == scroll))
        ImGui::SetNextWindowScroll({std::max(0.0f, scroll.x), std::max(0.0f, scroll.y)});
    std::string name = "##scroll" + std::to_string(id);
    // EndChild is owed whatever BeginChild returns, so the result is not tested.
    ImGui::BeginChild(name.c_str(), {std::max(1.0f, r.width), std::max(1.0f, r.height)}, false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
    // A finger dragging the empty content scrolls it, as on a phone.
    if (ImGui::IsWindowHovered() && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !ImGui::IsAnyItemActive()) {
        ImVec2 d = ImGui::GetIO().MouseDelta;
        // Subtracted so the content follows the finger: a 5-pixel move right lowers the scroll by
        // 5.
        ImGui::SetScrollX(ImGui::GetScrollX() - d.x);
        ImGui::SetScrollY(ImGui::GetScrollY() - d.y);
    }
    b->PushOrigin({view.x, view.y});
    Vector2 now{std::clamp(ImGui::GetScrollX(), 0.0f, std::max(0.0f, ImGui::GetScrollMaxX())),
                std::clamp(ImGui::GetScrollY(), 0.0f, std::max(0.0f, ImGui::GetScrollMaxY()))};
    // Kept to compare with the caller's next value: passing back what was returned counts as
    // unchanged.
    b->lastScroll()[id] = now;
    return now;
}

void GUI::EndScrollView() {
    ImGuiBridge* b = Frame("EndScrollView");
    if (!b) return;
    // An EndChild with no open child would upset ImGui's window stack.
    if (b->scrollDepth() == 0) {
        Log::WarningOnce("gui:endscroll", "GUI.EndScrollView without BeginScrollView: ignored");
        return;
    }
    ImGui::EndChild();
    b->PopOrigin();
}

}  // namespace nh
