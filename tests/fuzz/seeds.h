#pragma once
// The seed archives for the fuzzer: good, damaged and hostile ones, made the
// same way the tests make them.
#include <string>
#include <utility>
#include <vector>

namespace qv::test {
std::vector<std::pair<std::string, std::string>> SeedArchives();  // name, bytes
}
