// Writes the fuzzer's seed archives into a folder.
#include "tests/fuzz/seeds.h"
#include "tests/support/zip_builder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    for (const auto& [name, bytes] : qv::test::SeedArchives())
        if (!qv::test::WriteBytes(std::string(argv[1]) + "/" + name + ".zip", bytes)) return 1;
    return 0;
}
