#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The command line both reference programs take: --bpm N --seconds S --ticks FILE.
namespace tempolumen::bench {

struct ReferenceOptions {
    int bpm = 120;
    double seconds = 10;
    std::string ticksPath;
};

// Nothing, after a usage line on standard error, for a command line it does not know.
inline std::optional<ReferenceOptions> readReferenceOptions(int argc, char** argv,
                                                            const char* program) {
    ReferenceOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--bpm") {
            options.bpm = std::stoi(argv[i + 1]);
        } else if (option == "--seconds") {
            options.seconds = std::stod(argv[i + 1]);
        } else if (option == "--ticks") {
            options.ticksPath = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s --bpm N --seconds S --ticks FILE\n", program);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace tempolumen::bench
