#include "packages/driving/WayController.hpp"

namespace nh {

std::vector<Transform*> WayController::LivePaths() const {
    std::vector<Transform*> out;
    for (const auto& p : nextPaths)
        if (Transform* t = p.get()) out.push_back(t);
    return out;
}

Transform* WayController::EntryOf(int index) const {
    if (index < 0 || index >= int(nextPaths.size())) return nullptr;
    Transform* p = nextPaths[size_t(index)].get();
    return p && p->childCount() > 0 ? p->GetChild(0) : nullptr;
}

}  // namespace nh
