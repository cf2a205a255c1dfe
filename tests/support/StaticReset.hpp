#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace nh::testing {

// Process-wide state that a test can change, put back before every test of the binary (the
// suite's main does it), so that no result depends on the order the tests run in. Declare one
// at namespace scope in the support file of the layer that owns the state.
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);

    // Keeps `vars` as they are before the first test and puts those values back before each
    // later one.
    template <class... T>
    static StaticReset Keep(T&... vars) {
        auto start = std::make_shared<std::optional<std::tuple<T...>>>();
        return StaticReset([&vars..., start] {
            if (!*start)
                start->emplace(vars...);
            else
                std::tie(vars...) = **start;
        });
    }
    // The same for state read by `get` and written by `set`.
    template <class Get, class Set>
    static StaticReset KeepThrough(Get get, Set set) {
        auto start = std::make_shared<std::optional<std::decay_t<decltype(get())>>>();
        return StaticReset([get, set, start] {
            if (!*start)
                *start = get();
            else
                set(**start);
        });
    }
};

// Runs every reset of the binary.
void ResetStatics();

}  // namespace nh::testing
