#pragma once

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

// The command line both reference programs take: --bpm N --seconds S --ticks FILE.
namespace tempolumen::bench {

struct ReferenceOptions {
    int bpm = 120;
    double seconds = 10;
    std::string ticksPath;
};

// Nothing, after a usage line on standard error, for a command line it does not know: an
// unknown option, one without its value, or a value that is not a number where one is asked.
inline std::optional<ReferenceOptions> readReferenceOptions(int argc, char** argv,
                                                            const char* program) {
    const auto usage = [program] {
        std::fprintf(stderr, "usage: %s --bpm N --seconds S --ticks FILE\n", program);
        return std::nullopt;
    };
    ReferenceOptions options;
    if (argc % 2 == 0) {
        return usage();
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        std::size_t used = 0;
        try {
            if (option == "--bpm") {
                options.bpm = std::stoi(value, &used);
            } else if (option == "--seconds") {
                options.seconds = std::stod(value, &used);
            } else if (option == "--ticks") {
                options.ticksPath = value;
                used = value.size();
            }
        } catch (const std::logic_error&) { // not a number, or out of range
            return usage();
        }
        if (used == 0 || used != value.size()) {
            return usage();
        }
    }
    return options;
}

} // namespace tempolumen::bench
