#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// What was tried on last in each category; -1 means nothing chosen.
struct ClotheStoreRecord {
    int isShirtTemp = 0;
    int isPentTemp = 0;
    int isFaceTemp = 0;
    int isMaskTemp = -1;
    int isHatTemp = -1;
    int isGlassesTemp = -1;
};

// The wardrobe. Only the outfit choice record that the game scene reads is here so far;
// the shop itself comes with the wardrobe.
class ClotheStore : public Behaviour, public ClotheStoreRecord {
public:
    // The inherited fields are the live choice.
    using Record = ClotheStoreRecord;

    // The wardrobe created last, while it exists.
    static inline ClotheStore* instacne = nullptr;

    ~ClotheStore() override;

    // The choice of the wardrobe created last: live while it is open, kept after its scene
    // closed, the defaults when no wardrobe was opened in this run.
    static Record Choice();
    // Forgets the kept choice, as at the start of a run.
    static void ForgetChoice();

    void Awake() override;
    void OnDestroy() override;

private:
    Record Current() const;
};

}  // namespace nh
