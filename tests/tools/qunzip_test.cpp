// qunzip run for real, as a child process: what it refuses, what it selects,
// and that it prints whole what the library says.
#include "tests/unzip/unzip_fixture.h"
#include "unzip/zip_library.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

struct Ran {
    int status = -1;  // the exit status, or minus the signal that ended it
    std::string output;
};

// Runs qunzip with its output (both streams) captured. A child that hangs is
// ended by an alarm, so a hang fails the test instead of stalling the run.
Ran RunQunzip(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv{const_cast<char*>(QUNZIP_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::alarm(60);
        ::execv(QUNZIP_PATH, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Ran ran;
    char buf[65536];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        ran.output.append(buf, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return ran;
}

class QunzipTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (tmp.path() / name).string(); }
    TempDir tmp;
    fs::path dest = tmp.path() / "dest";
};

}  // namespace

// Refused by its type before anything is read: a named pipe without a writer
// would block a plain open for reading for ever.
TEST_F(QunzipTest, RefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(path("pipe.zip").c_str(), 0600), 0);
    fs::create_directories(path("folder.zip"));
    const struct {
        std::string archive;
        const char* why;
    } cases[] = {
        {path("pipe.zip"), "not a regular file"},
        {path("folder.zip"), "is a folder"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"-l", "-t", "-d"}) {
            SCOPED_TRACE(c.archive + " " + mode);
            std::vector<std::string> args{mode};
            if (std::string(mode) == "-d") args.push_back(dest.string());
            args.push_back(c.archive);
            const Ran ran = RunQunzip(args);
            EXPECT_NE(ran.status, -SIGALRM) << "hung";
            EXPECT_EQ(ran.status, std::string(mode) == "-l" ? 0 : zip::PK_NOZIP);  // a listing says it and lists nothing
            EXPECT_NE(ran.output.find("cannot find or open " + c.archive + ": " + c.why), std::string::npos) << ran.output;
        }
    }
    EXPECT_FALSE(fs::exists(dest / "x"));
}

TEST_F(QunzipTest, NamesThatMatchNothingExtractNothing) {
    const std::string zip = path("a.zip");
    ASSERT_TRUE(WriteBytes(zip, BuildZip({{"a.txt", "a"}, {"d/b.txt", "b"}})));
    const struct {
        std::vector<std::string> names;
        int status;
        std::set<std::string> expected;
        std::vector<std::string> missing;
    } cases[] = {
        {{"no-such-name.txt"}, zip::PK_FIND, {}, {"no-such-name.txt"}},
        {{"a.txt", "b.txt"}, zip::PK_FIND, {"a.txt"}, {"b.txt"}},
        {{"D/B.TXT"}, zip::PK_FIND, {}, {"D/B.TXT"}},
        {{"D/B.TXT", "-C"}, zip::PK_OK, {"d/", "d/b.txt"}, {}},  // case-insensitive names
        {{"d/b.txt", "a.txt"}, zip::PK_OK, {"a.txt", "d/", "d/b.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.front());
        fs::remove_all(dest);
        std::vector<std::string> args{"-o", "-d", dest.string(), zip};
        args.insert(args.end(), c.names.begin(), c.names.end());
        const Ran ran = RunQunzip(args);
        EXPECT_EQ(ran.status, c.status) << ran.output;
        EXPECT_EQ(Tree(dest), c.expected);
        for (const std::string& m : c.missing)
            EXPECT_NE(ran.output.find("caution: filename not matched:  " + m + "\n"), std::string::npos) << ran.output;
    }
}

// The reason a deep entry is skipped names it whole, however long.
TEST_F(QunzipTest, PrintsMessagesOfAnyLength) {
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += std::string(250, char('a' + i)) + "/";
    deep += "f.txt";  // 5,025 bytes: past the path bound
    const std::string zip = path("deep.zip");
    ASSERT_TRUE(WriteBytes(zip, BuildZip({{deep, "deep"}, {"ok.txt", "ok"}})));
    const Ran ran = RunQunzip({"-d", dest.string(), zip});
    EXPECT_EQ(ran.status, zip::PK_WARN);
    EXPECT_NE(ran.output.find("    skipping: " + deep + "  (path longer than 4096 bytes)\n"), std::string::npos)
        << ran.output.substr(0, 300);
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"ok.txt"}));
}
