#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace nh {

// A list of subscribers called in the order they connected. Handlers may connect or
// disconnect while it emits; those changes apply from the next emit.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Disconnect.
    int Connect(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Disconnect(int id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
    void DisconnectAll() { handlers_.clear(); }
    size_t count() const { return handlers_.size(); }

    void Emit(Args... args) const {
        auto copy = handlers_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace nh
