#include "engine/core/Engine.hpp"

int main() {
    nh::Engine e;
    for (int i = 0; i < 10; ++i) e.Step(1.0f / 60);
    return 0;
}
