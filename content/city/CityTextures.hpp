#pragma once
#include <memory>

namespace nh {

class Texture;

// The city's procedural textures.
struct CityTextures {
    // Facade styles side by side, each four floors tall and four windows wide, so walls
    // repeat them up the height and cut their width into bays:
    // 0 glass curtain wall, 1 office bands, 2 brick flats, 3 plaster flats with balconies,
    // 4 corrugated sheds, 5 shopfronts, 6 entrance and lobby, 7 roller doors.
    static constexpr int kFacadeColumns = 8;
    // Floors stacked in the texture before it repeats, so lit windows differ floor to floor.
    static constexpr int kFacadeFloors = 4;
    // By day; glass has low alpha, which the facade surface reads as glass.
    static std::shared_ptr<Texture> Facades();
    // The same sheet's night light: lit windows, shopfronts, lobbies and signs (an emission map).
    static std::shared_ptr<Texture> FacadeLights();
    // A fine light grain tinted by vertex colours: asphalt, paving, grass, metal, wood.
    static std::shared_ptr<Texture> Grain();
    static std::shared_ptr<Texture> Water();
};

}  // namespace nh
