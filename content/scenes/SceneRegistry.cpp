/*
 * Collects scene builders as they are registered and hands out a sorted copy of the list, leaving
 * the stored one untouched.
 */
#include "content/scenes/SceneRegistry.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace nh {

namespace {
std::vector<SceneEntry>& Storage() {
    // Built on first use, so registrations work whatever order the static objects of different
    // source files are initialised in.
    static std::vector<SceneEntry> v;
    return v;
}
}  // namespace

SceneRegistration::SceneRegistration(std::string name, SceneBuilder build) {
    Storage().push_back({std::move(name), std::move(build)});
}

std::vector<SceneEntry> RegisteredScenes() {
    std::vector<SceneEntry> rest = Storage();
    std::vector<SceneEntry> out;
    for (std::string_view name : kGameSceneOrder) {
        auto it = std::find_if(rest.begin(), rest.end(), [&](const SceneEntry& e) { return e.name == name; });
        if (it == rest.end()) {
            Log::Error("Scene '", name, "' of the build order has no builder registered");
            continue;
        }
        out.push_back(*it);
        // Whatever is never taken out here forms the tail, including a second entry under the same
        // name.
        rest.erase(it);
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [](const SceneEntry& a, const SceneEntry& b) { return a.name < b.name; });
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace nh
