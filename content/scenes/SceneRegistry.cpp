#include "content/scenes/SceneRegistry.hpp"

#include <algorithm>
#include <tuple>

namespace nh {

namespace {
struct Registered {
    std::string name;
    int order;
    SceneBuilder build;
};
std::vector<Registered>& Storage() {
    static std::vector<Registered> v;
    return v;
}
}  // namespace

SceneRegistration::SceneRegistration(std::string name, int order, SceneBuilder build) {
    Storage().push_back({std::move(name), order, std::move(build)});
}

std::vector<SceneEntry> RegisteredScenes() {
    auto v = Storage();
    std::stable_sort(v.begin(), v.end(),
                     [](const Registered& a, const Registered& b) { return std::tie(a.order, a.name) < std::tie(b.order, b.name); });
    std::vector<SceneEntry> out;
    for (auto& r : v) out.push_back({r.name, r.build});
    return out;
}

}  // namespace nh
