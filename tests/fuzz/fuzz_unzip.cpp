// libFuzzer target over the unzip object: lists, tests and extracts each input
// into a fresh folder, then checks that nothing appeared outside it, that no
// link or special file was created inside it, and that every file written is
// one the listing named (two readings of one archive must not disagree).
#include "unzip/cunzip.h"
#include "unzip/zip_library.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>
#include <string>

namespace fs = std::filesystem;

namespace {

void RemoveBase();

const fs::path& Base() {
    static const fs::path base = [] {
        std::string tmpl = (fs::temp_directory_path() / "qv-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    // Registered once base is made, so it runs before base is destroyed.
    [[maybe_unused]] static const bool cleanup = std::atexit(RemoveBase) == 0;
    return base;
}

void RemoveBase() {
    std::error_code ec;
    fs::remove_all(Base(), ec);
}

// The path a listed name is written to: "", "." and ".." parts dropped, as the
// extraction's name rules do.
std::string Cleaned(const std::string& listed, bool spacesToUnderscores, bool flatten) {
    std::string out, part;
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= listed.size(); ++pos) {
        if (pos == listed.size() || listed[pos] == '/') {
            if (!part.empty() && part != "." && part != "..") parts.push_back(part);
            part.clear();
        } else {
            part += spacesToUnderscores && listed[pos] == ' ' ? '_' : listed[pos];
        }
    }
    if (flatten && !parts.empty()) parts.erase(parts.begin(), parts.end() - 1);
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

void Check(bool ok, const char* what, const fs::path& p) {
    if (!ok) {
        std::fprintf(stderr, "violation: %s: %s\n", what, p.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path base = Base();
    const fs::path archive = base / "in.zip";
    const fs::path dest = base / "out";
    std::error_code ec;
    fs::remove_all(dest, ec);
    {
        std::ofstream f(archive, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    qv::zip::SetExtractionThreads(1 + (size % 3));
    const uint8_t opts = size ? data[size - 1] : 0;
    qv::cUnzip u;
    u.PasswordRequest = [](std::string& pw, bool&) { pw = "password"; };
    u.OverwritePrompt = [](const std::string&, int32_t& r) { r = 102; };
    u.ZipFile(archive.string());
    u.Directory();
    std::set<std::string> listed;
    for (int32_t i = 1; i <= u.FileCount(); ++i)
        listed.insert(Cleaned(u.FileDirectory(i) + "/" + u.Filename(i), opts & 2, opts & 1));
    u.UseFolderNames(!(opts & 1));
    u.SpaceToUnderScore(opts & 2);
    u.OverwriteExisting(opts & 4);
    u.PromptToOverwrite(opts & 8);
    u.ConvertCRToCRLF(opts & 16);
    u.UnzipFolder(dest.string());
    u.TestZip(true);
    u.Unzip();
    u.TestZip(false);
    u.Unzip();

    for (const auto& e : fs::directory_iterator(base)) {
        const std::string name = e.path().filename().string();
        Check(name == "in.zip" || name == "out", "written outside the destination", e.path());
    }
    if (fs::exists(dest)) {
        const fs::path root = fs::canonical(dest);
        for (auto it = fs::recursive_directory_iterator(dest); it != fs::recursive_directory_iterator(); ++it) {
            Check(!it->is_symlink(), "link created", it->path());
            Check(it->is_regular_file() || it->is_directory(), "special file created", it->path());
            // No link anywhere, so a path below dest stays below it; canonical
            // would only fail on paths longer than the platform's bound.
            const fs::path real = fs::canonical(it->path(), ec);
            if (!ec) Check(real.string().rfind(root.string() + "/", 0) == 0, "escaped the destination", real);
            Check(it->path().filename().string().rfind(".qvunzip-", 0) != 0, "temporary file left behind", it->path());
            const std::string rel = it->path().string().substr(dest.string().size() + 1);
            if (it->is_regular_file()) Check(listed.count(rel) == 1, "written but not listed", it->path());
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    return 0;
}
