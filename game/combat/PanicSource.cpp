/*
 * Frightens nearby civilians on enabling, then on a repeating timer that disabling cancels, so
 * re-enabling starts afresh at once.
 */
#include "game/combat/PanicSource.hpp"

#include "engine/core/Transform.hpp"
#include "game/combat/CiviliansAI.hpp"

namespace nh {

void PanicSource::Scare() { CiviliansAI::PanicAt(transform()->position(), radius); }

void PanicSource::OnEnable() {
    Scare();
    if (period > 0) InvokeRepeating(&PanicSource::Scare, period, period);
}

void PanicSource::OnDisable() { CancelInvoke(); }

}  // namespace nh
