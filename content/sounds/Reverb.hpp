#pragma once
#include <cstddef>
#include <vector>

namespace nh {

// A small room or street reverb (parallel damped combs into allpasses), the tail that
// makes a dry shot sound like it was fired between buildings.
class Reverb {
public:
    // `size` scales the delay lengths (1 = a street), `damping` 0..1 darkens the tail,
    // `feedback` below 1 sets how long it rings; `spread` offsets a second channel.
    Reverb(float sampleRate, float size = 1.0f, float feedback = 0.8f, float damping = 0.3f, int spread = 0);
    float Process(float x);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
    float feedback_, damping_;
};

}  // namespace nh
