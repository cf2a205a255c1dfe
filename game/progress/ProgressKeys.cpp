/*
 * Builds the numbered progress-store names; a change to the prefix, number format or suffix would
 * leave values already saved under names nobody reads.
 */
#include "game/progress/ProgressKeys.hpp"

namespace nh::ProgressKeys {

namespace {
std::string Formed(std::string_view prefix, int n) {
    std::string key(prefix);
    key += std::to_string(n);  // plain decimal, no padding
    key += UnlockedSuffix;
    return key;
}
}  // namespace

std::string VehicleUnlocked(int n) { return Formed(VehiclePrefix, n); }
std::string PurchaseStringUnlocked(int n) { return Formed(PurchaseStringPrefix, n); }

}  // namespace nh::ProgressKeys
