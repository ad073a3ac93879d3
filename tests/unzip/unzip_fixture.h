#pragma once
// A temporary folder holding an archive and a destination, and a cUnzip with
// its events recorded.
#include "tests/support/zip_builder.h"
#include "unzip/cunzip.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace qv::test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "qv-unzip-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(m_path, ec); it != fs::recursive_directory_iterator(); ++it)
            if (!fs::is_symlink(it->symlink_status())) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Every file and folder below root, as relative paths ("a/", "a/b.txt").
inline std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> out;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().string().substr(root.string().size() + 1);  // no canonical look-ups: deep trees stay cheap
        if (it->is_directory() && !it->is_symlink()) rel += "/";
        out.insert(rel);
    }
    return out;
}

class UnzipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        zipPath = (tmp.path() / "archive.zip").string();
        dest = tmp.path() / "dest";
        u.UseFolderNames(true);
        u.UnzipFolder(dest.string());
        u.Progress = [this](int32_t count, const std::string& msg) {
            EXPECT_EQ(count, 1);
            messages.push_back(msg);
        };
    }
    void make(const std::vector<ZipEntrySpec>& entries, const ZipLayout& layout = {}) {
        ASSERT_TRUE(WriteBytes(zipPath, BuildZip(entries, layout)));
        u.ZipFile(zipPath);
    }
    std::string read(const std::string& rel) const { return ReadBytes((dest / rel).string()); }
    // Whether a message holds part; an empty part would match anything, so it fails.
    bool said(const std::string& part) const {
        if (part.empty()) {
            ADD_FAILURE() << "said(\"\") checks nothing";
            return false;
        }
        for (const auto& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    // Nothing was written beside the destination: the temporary folder holds only it and the archive.
    void expectNothingOutside() const {
        std::set<std::string> top;
        for (const auto& e : fs::directory_iterator(tmp.path())) top.insert(e.path().filename().string());
        top.erase("archive.zip");
        top.erase("dest");
        top.erase("outside");
        EXPECT_TRUE(top.empty()) << *top.begin();
    }

    TempDir tmp;
    std::string zipPath;
    fs::path dest;
    cUnzip u;
    std::vector<std::string> messages;
};

}  // namespace qv::test
