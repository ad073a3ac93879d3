// Extraction options: overwriting, passwords, flattening, names, line ends, testing.
#include "tests/unzip/unzip_fixture.h"

#include <zip.h>

#include <chrono>
#include <deque>
#include <utime.h>

using namespace qv;
using namespace qv::test;

namespace {

// answer is what the handler sets on each prompt, and prompts is how many times it should be
// asked.
struct OverwriteCase {
    const char* label;
    bool overwrite, prompt, handler;
    int32_t answer;
    std::string expectedA, expectedB;
    int prompts;
};

// SetAge sets both the access and modification times to t seconds since the epoch.
void SetAge(const fs::path& p, std::time_t t) {
    struct utimbuf ub {t, t};
    ::utime(p.c_str(), &ub);
}

}  // namespace

// a.txt and b.txt already exist with "old" in them; c.txt never exists, so it is always written
// without a prompt.
TEST_F(UnzipFixture, OverwriteRules) {
    const OverwriteCase cases[] = {
        {"neither option, no handler", false, false, false, 0, "old", "old", 0},
        {"prompt without handler: answered no", false, true, false, 0, "old", "old", 0},
        {"prompt, yes", false, true, true, zip::IDM_REPLACE_YES, "new-a", "new-b", 2},
        {"prompt, no", false, true, true, zip::IDM_REPLACE_NO, "old", "old", 2},
        {"prompt, all", false, true, true, zip::IDM_REPLACE_ALL, "new-a", "new-b", 1},
        {"prompt, none", false, true, true, zip::IDM_REPLACE_NONE, "old", "old", 1},
        {"prompt, rename has no use here: kept", false, true, true, zip::IDM_REPLACE_RENAME, "old", "old", 2},
        {"overwrite without asking", true, true, true, zip::IDM_REPLACE_NO, "new-a", "new-b", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dest);
        fs::create_directories(dest);
        WriteBytes((dest / "a.txt").string(), "old");
        WriteBytes((dest / "b.txt").string(), "old");
        make({{"a.txt", "new-a"}, {"b.txt", "new-b"}, {"c.txt", "new-c"}});
        u.OverwriteExisting(c.overwrite);
        u.PromptToOverwrite(c.prompt);
        int prompts = 0;
        // The previous case's handler captured that iteration's prompts and c by reference, so it
        // must be cleared before the loop moves on.
        u.OverwritePrompt = nullptr;
        if (c.handler)
            u.OverwritePrompt = [&](const std::string& name, int32_t& response) {
                // Each prompt starts with the response preset to "no", which is the answer kept
                // when no handler changes it.
                EXPECT_EQ(response, zip::IDM_REPLACE_NO);
                EXPECT_TRUE(name == "a.txt" || name == "b.txt") << name;
                ++prompts;
                response = c.answer;
            };
        u.Unzip();
        EXPECT_EQ(read("a.txt"), c.expectedA);
        EXPECT_EQ(read("b.txt"), c.expectedB);
        EXPECT_EQ(read("c.txt"), "new-c");
        EXPECT_EQ(prompts, c.prompts);
    }
}

TEST_F(UnzipFixture, ExtractOnlyNewer) {
    fs::create_directories(dest);
    WriteBytes((dest / "older.txt").string(), "old");
    WriteBytes((dest / "newer.txt").string(), "mine");
    // The archive entries take the builder's default date, which lies between these two ages. So
    // only older.txt is replaced, and the missing file is written.
    SetAge(dest / "older.txt", 946684800);  // 2000
    SetAge(dest / "newer.txt", 2000000000); // 2033
    make({{"older.txt", "archive"}, {"newer.txt", "archive"}, {"missing.txt", "archive"}});
    u.ExtractOnlyNewer(true);
    EXPECT_FALSE(u.Unzip());
    EXPECT_EQ(read("older.txt"), "archive");
    EXPECT_EQ(read("newer.txt"), "mine");
    EXPECT_EQ(read("missing.txt"), "archive");
}

TEST_F(UnzipFixture, FlattenSpacesAndLineEnds) {
    // The trailing 1 marks this entry as text. The line-end conversion is applied only to text
    // entries.
    make({{"deep/er/My File.txt", "a\r\nb\r\nc\r", true, 0100644, 1},  // marked as text
          {"bin/data.bin", "a\r\nb", false, 0100644, 0},
          {"deep/", "", false, 040755}});
    u.UseFolderNames(false);
    u.SpaceToUnderScore(true);
    u.ConvertCRToCRLF(true);
    EXPECT_FALSE(u.Unzip());
    // Flattening also drops the "deep/" folder entry, so only the two file names remain, with the
    // space turned into "_".
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"My_File.txt", "data.bin"}));
    // Each CR LF pair becomes LF, while the lone final CR stays.
    EXPECT_EQ(read("My_File.txt"), "a\nb\nc\r");
    EXPECT_EQ(read("data.bin"), "a\r\nb");  // not text: untouched
}

TEST_F(UnzipFixture, TestModeWritesNothing) {
    make({{"a.txt", std::string(3000, 'q'), true}, {"b/c.txt", "c"}});
    u.TestZip(true);
    EXPECT_FALSE(u.Unzip());
    // In test mode not even the destination folder is created.
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(said("    testing: a.txt   OK"));
    EXPECT_TRUE(said("No errors detected"));
}

class PasswordTest : public UnzipFixture {
protected:
    // The encrypted archive is built with libzip directly.
    void makeEncrypted(const std::vector<std::pair<std::string, uint16_t>>& entries, const char* password) {
        zip_t* za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        ASSERT_NE(za, nullptr);
        for (const auto& [name, method] : entries) {
            contents.push_back("secret content of " + name);
            zip_source_t* src = zip_source_buffer(za, contents.back().data(), contents.back().size(), 0);
            const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(idx, 0);
            if (method != ZIP_EM_NONE) {
                ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(idx), method, password), 0);
            }
        }
        ASSERT_EQ(zip_close(za), 0);
        u.ZipFile(zipPath);
    }
    // A deque keeps each string at the same address as more are added. The buffers handed to
    // zip_source_buffer must stay in place until zip_close reads them.
    std::deque<std::string> contents;
};

TEST_F(PasswordTest, AcceptedRefusedAndAskedOncePerCall) {
    std::vector<std::pair<std::string, uint16_t>> entries = {{"plain.txt", ZIP_EM_NONE}, {"trad.txt", ZIP_EM_TRAD_PKWARE}};
    // The AES entry is added only when this libzip can encrypt with AES-256.
    const bool aes = zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
    if (aes) entries.push_back({"aes.txt", ZIP_EM_AES_256});
    makeEncrypted(entries, "s3cret");
    u.Directory();
    EXPECT_FALSE(u.FileEncrypted(1));
    EXPECT_TRUE(u.FileEncrypted(2));

    int asked = 0;
    std::string answer = "  s3cret  ";  // spaces around are trimmed
    u.PasswordRequest = [&](std::string& pw, bool& cancel) {
        ++asked;
        // The handler is given an empty password and cancel set to false.
        EXPECT_TRUE(pw.empty());
        EXPECT_FALSE(cancel);
        pw = answer;
    };
    EXPECT_FALSE(u.Unzip());
    EXPECT_EQ(asked, 1);  // the good password serves every entry of the call
    EXPECT_EQ(read("trad.txt"), "secret content of trad.txt");
    if (aes) {
        EXPECT_EQ(read("aes.txt"), "secret content of aes.txt");
    }

    // Refused: asked once, nothing encrypted is written, the next call asks again.
    fs::remove_all(dest);
    asked = 0;
    // Cancelling refuses the password. plain.txt is still written, and the call reports failure.
    u.PasswordRequest = [&](std::string&, bool& cancel) {
        ++asked;
        cancel = true;
    };
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"plain.txt"}));
    // The refusal is not remembered, so the next call asks again.
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(asked, 2);

    // A wrong password is asked again; an empty answer then refuses.
    fs::remove_all(dest);
    // "wrong" is rejected and the handler is asked again; the empty second answer then refuses.
    std::deque<std::string> answers = {"wrong", ""};
    u.PasswordRequest = [&](std::string& pw, bool&) {
        pw = answers.empty() ? "" : answers.front();
        if (!answers.empty()) answers.pop_front();
    };
    EXPECT_TRUE(u.Unzip());
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(said("incorrect password"));
    EXPECT_FALSE(fs::exists(dest / "trad.txt"));

    // Without a handler nothing is asked and encrypted entries are skipped.
    fs::remove_all(dest);
    u.PasswordRequest = nullptr;
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"plain.txt"}));
}

TEST_F(PasswordTest, LongPasswordsAreCutTo254Bytes) {
    const std::string longPw(300, 'p');
    // The archive uses only the first 254 bytes. Extraction succeeds with the 300-byte answer
    // because the answer is cut to that length before use.
    makeEncrypted({{"trad.txt", ZIP_EM_TRAD_PKWARE}}, longPw.substr(0, 254).c_str());
    u.PasswordRequest = [&](std::string& pw, bool&) { pw = longPw; };
    EXPECT_FALSE(u.Unzip());
    EXPECT_EQ(read("trad.txt"), "secret content of trad.txt");
}
