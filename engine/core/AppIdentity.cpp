/*
 * Keeps one identity for the whole process in a function-local static, built from its defaults on
 * first use.
 */
#include "engine/core/AppIdentity.hpp"

#include <utility>

namespace nh {

namespace {
AppIdentity& Stored() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

const AppIdentity& AppIdentity::Current() { return Stored(); }

void AppIdentity::Set(AppIdentity identity) { Stored() = std::move(identity); }

}  // namespace nh
