// Writes the game's icon as a PNG: neonharbor-icon FILE [SIZE]. Run by the package build.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/IconArt.hpp"

#include <stb_image_write.h>

// The exit code is 2 for bad arguments, 1 when the image cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: neonharbor-icon FILE [SIZE]\n");
        return 2;
    }
    int size = 256;
    if (argc == 3) {
        char* end = nullptr;
        const long v = std::strtol(argv[2], &end, 10);
        // Text after the number, as in 64px, leaves end short of the terminator and is refused; an
        // empty argument parses as 0 and fails the range.
        if (*end != '\0' || v < 16 || v > 1024) {
            std::fprintf(stderr, "neonharbor-icon: bad size '%s' (16 to 1024)\n", argv[2]);
            return 2;
        }
        size = int(v);
    }
    const auto px = nh::DrawIcon(size);
    // The last argument is the row stride in bytes: 256 pixels of 4 channels make 1024, with no
    // padding.
    if (!stbi_write_png(argv[1], size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "neonharbor-icon: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
