/*
 * Nulls the content layer's singleton pointers before each test, so that none still points at an
 * object of an earlier test.
 */
#include "content/autoplay/Autoplay.hpp"
#include "content/city/CityPlaces.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

const StaticReset kCity([] { CityPlaces::instance = nullptr; });
const StaticReset kAutoplay([] { Autoplay::instance = nullptr; });

}  // namespace

}  // namespace nh::testing
