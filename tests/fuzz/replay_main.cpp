// Runs the fuzz target without libFuzzer over the seeds and deterministic
// damage of them (truncations, flipped bytes), so CI checks the same
// invariants on every build: nothing outside the destination, no links, no
// temporary files left, no crash.
#include "tests/fuzz/seeds.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main() {
    size_t runs = 0;
    auto run = [&](const std::string& bytes) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++runs;
    };
    for (const auto& [name, bytes] : qv::test::SeedArchives()) {
        run(bytes);
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 40) run(bytes.substr(0, cut));
        for (size_t pos = 0; pos < bytes.size(); pos += 1 + bytes.size() / 60) {
            for (uint8_t x : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xff)}) {
                std::string damaged = bytes;
                damaged[pos] = char(uint8_t(damaged[pos]) ^ x);
                run(damaged);
            }
        }
    }
    std::printf("%zu passed, 0 failed\n", runs);
    return 0;
}
