// A main for a fuzz target without libFuzzer: every file of the seed folder named on
// the command line goes through the target once, in name order. Built with the tests,
// it makes `make test` fail on a committed seed that crashes, hangs or trips a
// sanitizer, without clang or a fuzzing run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::filesystem::path> seeds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    if (seeds.empty()) {
        // A target without seeds would pass here without having run once.
        std::fprintf(stderr, "no seed files in %s\n", folder.string().c_str());
        return 1;
    }
    std::sort(seeds.begin(), seeds.end());
    for (const std::filesystem::path& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot open %s\n", seed.string().c_str());
            return 1;
        }
        std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Standard error, not standard output: the targets send standard output to
        // /dev/null. The last name shown is the seed that failed.
        std::fprintf(stderr, "%s\n", seed.filename().string().c_str());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::fprintf(stderr, "%zu seeds of %s ran\n", seeds.size(), folder.string().c_str());
    return 0;
}
