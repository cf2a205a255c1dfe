/*
 * Gives each object a table slot and a generation, and turns that pair back into a pointer while
 * the object lives. Destruction frees the slot for reuse but keeps its generation.
 */
#include "engine/core/Object.hpp"

#include <cassert>
#include <vector>

namespace nh {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
// Objects live on the main thread only, so the table needs no lock.
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 never used
    std::vector<uint32_t> freeList;
};
Registry& Reg() {
    static Registry r;
    return r;
}
uint64_t gNextSerial = 1;
}  // namespace

void Object::RestartInstanceIDs() { gNextSerial = 1; }

Object::Object() {
    Registry& r = Reg();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = uint32_t(r.slots.size());
        r.slots.push_back({});
    }
    Slot& s = r.slots[index];
    s.object = this;
    // A slot freed at generation 1 comes back as 2, so an old id with generation 1 resolves to
    // null.
    s.generation += 1;
    // After wrapping round, 0 is skipped because ObjectId::valid() reads it as no object.
    if (s.generation == 0) s.generation = 1;
    id_ = {index, s.generation};
    serial_ = gNextSerial++;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    assert(s.object == this);
    s.object = nullptr;
    r.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
    Registry& r = Reg();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace nh
