/*
 * Builds each named seed archive from its table row, an entry list and a layout, by handing both
 * to BuildZip, and returns the (name, bytes) pairs in table order. The eight names differ, so
 * make_seeds writes eight files that do not overwrite one another.
 */
#include "tests/fuzz/seeds.h"

#include "tests/support/zip_builder.h"

namespace qv::test {

std::vector<std::pair<std::string, std::string>> SeedArchives() {
    // One 20000-byte payload, shared by every seed that needs a large entry.
    const std::string big(20000, 'z');
    const struct {
        const char* name;
        std::vector<ZipEntrySpec> entries;
        ZipLayout layout;
    } seeds[] = {
        {"good", {{"a/", "", false, 040755}, {"a/b/c.txt", big, true}, {"top.txt", "top"}, {"run.sh", "#!", false, 0100755}}, {}},
        {"traversal", {{"../evil.txt", "1"}, {"/abs.txt", "2"}, {"a/../../b.txt", "3"}}, {}},
        {"symlink", {{"link", "/tmp", false, 0120777}, {"link/evil.txt", "x"}}, {}},
        {"overlap", {{"a.txt", big, true}, {"b.txt", "b"}, {"bomb.txt", "c"}}, {0}},
        {"crc", {WithCrc({"crc.txt", big, true}, 1)}, {}},
        {"size", {WithDeclaredSize({"long.txt", big, true}, 100)}, {}},
        {"names", {{std::string("nul\0x", 5), "1"}, {"ctl\x01", "2"}, {"\x81" "ber.txt", "3"}, {".", "4"}}, {}},
        {"text", {{"t.txt", "a\r\nb\r\n", true, 0100644, 1}}, {}},
    };
    std::vector<std::pair<std::string, std::string>> out;
    // The table is a const local, so the archive bytes are built anew on each call.
    for (const auto& s : seeds) out.emplace_back(s.name, BuildZip(s.entries, s.layout));
    return out;
}

}  // namespace qv::test
