#pragma once
#include <span>

namespace nh {

// A place in a mission's objective list, named for what the mission rules do with the object
// there. Content fills the list and the rules, the HUD and tests read it through these, so no
// meaning rests on the order in which content happens to add its objects.
struct ObjectiveSlot {
    int index;
    const char* name;
    constexpr bool operator==(const ObjectiveSlot& o) const { return index == o.index; }
};

namespace Objectives {
// Mission 0: the civilian to walk to the safe house (shown as the mission starts), the view
// that plays when the gang arrives, and the gang.
inline constexpr ObjectiveSlot Rescue{0, "Rescue"};
inline constexpr ObjectiveSlot GangView{1, "GangView"};
inline constexpr ObjectiveSlot Gang{2, "Gang"};
// Missions 1 and 6: the briefcase, shown by the kill count, won when picked up.
inline constexpr ObjectiveSlot Briefcase{0, "Briefcase"};
// Missions 2 and 4: the opening view, hidden 5 seconds after the start.
inline constexpr ObjectiveSlot OpeningView{0, "OpeningView"};
// Mission 4: the drop-off (shown by the 6th kill) and the van (shown as the mission starts).
inline constexpr ObjectiveSlot DropOff{1, "DropOff"};
inline constexpr ObjectiveSlot Van{2, "Van"};
}  // namespace Objectives

namespace ObjectiveSlotLists {
inline constexpr ObjectiveSlot rescue[] = {Objectives::Rescue, Objectives::GangView, Objectives::Gang};
inline constexpr ObjectiveSlot briefcase[] = {Objectives::Briefcase};
inline constexpr ObjectiveSlot opening[] = {Objectives::OpeningView};
inline constexpr ObjectiveSlot van[] = {Objectives::OpeningView, Objectives::DropOff, Objectives::Van};
}  // namespace ObjectiveSlotLists

// The slots that the rules of mission n show or hide; empty for a mission whose rules use none.
constexpr std::span<const ObjectiveSlot> ObjectiveSlots(int n) {
    switch (n) {
        case 0: return ObjectiveSlotLists::rescue;
        case 1:
        case 6: return ObjectiveSlotLists::briefcase;
        case 2: return ObjectiveSlotLists::opening;
        case 4: return ObjectiveSlotLists::van;
        default: return {};
    }
}

}  // namespace nh
