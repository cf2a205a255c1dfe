#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace nh {

// A list of listeners called in the order they were added (a button's onClick, a slider's
// onValueChanged). Listeners added or removed while it runs take effect from the next call.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }

    void Invoke(Args... args) const {
        // A copy, so a listener may change the list (or destroy the owner's object) safely.
        std::vector<Entry> copy = listeners_;
        for (const Entry& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace nh
