#include "game/menus/ClotheStore.hpp"

#include <type_traits>

namespace nh {

// Callers brace-initialise records field by field.
static_assert(std::is_aggregate_v<ClotheStore::Record>);

namespace {
// The record of the last wardrobe after its scene closed.
ClotheStore::Record& Kept() {
    static ClotheStore::Record kept;
    return kept;
}
}  // namespace

ClotheStore::~ClotheStore() {
    if (instacne == this) instacne = nullptr;
}

ClotheStore::Record ClotheStore::Choice() { return instacne ? instacne->Current() : Kept(); }

void ClotheStore::ForgetChoice() { Kept() = Record{}; }

ClotheStore::Record ClotheStore::Current() const {
    return static_cast<const Record&>(*this);
}

void ClotheStore::Awake() {
    instacne = this;
    Kept() = Record{};  // a new wardrobe starts the record over
}

void ClotheStore::OnDestroy() {
    // The game scene is loaded after the wardrobe's scene is gone, so the record must outlive it.
    if (instacne == this) {
        Kept() = Current();
        instacne = nullptr;
    }
}

}  // namespace nh
