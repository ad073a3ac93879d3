// qunzip: a small command-line driver over cUnzip, for benchmarks, manual
// checks and regression cases.
#include "unzip/cunzip.h"
#include "unzip/zip_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed to stderr for -h, for bad flags and for a missing archive. The listed codes are the
// library's; main adds 10 for its own failures, either a bad command line or a thrown UnzipError.
void usage() {
    std::fprintf(stderr,
                 "usage: qunzip [-l | -t] [-d DIR] [-o] [-p] [-u] [-j] [-s] [-a] [-C] [-q | -qq]\n"
                 "              [-P PASSWORD] [-A ANSWER] [-T THREADS] [-v] ARCHIVE [NAME...]\n"
                 "  -l list   -t test   -d extract into DIR (default .)\n"
                 "  -o overwrite without asking   -p ask before overwriting (answer with -A, default 100)\n"
                 "  -u only newer   -j junk folder names   -s spaces to underscores   -a text line ends\n"
                 "  -C case-insensitive NAME matching   -q fewer messages, -qq none\n"
                 "  -P password for encrypted entries   -T worker threads (0: one per core)\n"
                 "  -v print the library version\n"
                 "Exit status: the library's result code (0 ok, 1 warnings, 2 errors, 3 bad archive, 9 not a zip\n"
                 "or not a regular file, 11 a NAME matched nothing, 50 cannot write, 80 stopped).\n");
}

// The whole part is the day count and the fraction is the time of day. Minutes are rounded from
// the fraction alone, and gmtime sees whole days only, so no time zone enters. For 25569.75: t =
// 0, and minutes = 0.75*1440 + 0.5 = 1080.5, giving 18:00.
std::string oleDateText(double d) {
    const long long days = static_cast<long long>(d);
    const int minutes = static_cast<int>((d - double(days)) * 1440.0 + 0.5);
    std::time_t t = static_cast<std::time_t>((days - 25569) * 86400LL);  // 1970-01-01 is day 25569
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  minutes / 60, minutes % 60);
    return b;
}

// Holds the state the flags set outside cUnzip: list and version act in main, password and answer
// feed the callbacks, and positional holds the archive followed by the names.
struct Options {
    bool list = false, version = false;
    std::string password;
    int answer = 100;
    std::vector<std::string> positional;
};

// The flags, one row each as in ziptool's table: what each sets, and whether it takes a value.
using Apply = void (*)(qv::cUnzip& u, Options& o, const std::string& value);
struct Flag {
    const char* name;
    bool takesValue;
    Apply apply;
};
// Flags are looked up by exact match, so "-qq" is its own row and not two "-q". A flag with
// takesValue consumes the next argument as it is.
const Flag kFlags[] = {
    {"-l", false, [](qv::cUnzip&, Options& o, const std::string&) { o.list = true; }},
    {"-t", false, [](qv::cUnzip& u, Options&, const std::string&) { u.TestZip(true); }},
    {"-d", true, [](qv::cUnzip& u, Options&, const std::string& v) { u.UnzipFolder(v); }},
    {"-o", false, [](qv::cUnzip& u, Options&, const std::string&) { u.OverwriteExisting(true); }},
    {"-p", false, [](qv::cUnzip& u, Options&, const std::string&) { u.PromptToOverwrite(true); }},
    {"-u", false, [](qv::cUnzip& u, Options&, const std::string&) { u.ExtractOnlyNewer(true); }},
    {"-j", false, [](qv::cUnzip& u, Options&, const std::string&) { u.UseFolderNames(false); }},
    {"-s", false, [](qv::cUnzip& u, Options&, const std::string&) { u.SpaceToUnderScore(true); }},
    {"-a", false, [](qv::cUnzip& u, Options&, const std::string&) { u.ConvertCRToCRLF(true); }},
    {"-C", false, [](qv::cUnzip& u, Options&, const std::string&) { u.CaseSensitiveFileNames(true); }},
    {"-q", false, [](qv::cUnzip& u, Options&, const std::string&) { u.MessageLevel(1); }},
    {"-qq", false, [](qv::cUnzip& u, Options&, const std::string&) { u.MessageLevel(2); }},
    {"-P", true, [](qv::cUnzip&, Options& o, const std::string& v) { o.password = v; }},
    {"-A", true, [](qv::cUnzip&, Options& o, const std::string& v) { o.answer = std::atoi(v.c_str()); }},
    {"-T", true,
     [](qv::cUnzip&, Options&, const std::string& v) { qv::zip::SetExtractionThreads(unsigned(std::atoi(v.c_str()))); }},
    {"-v", false, [](qv::cUnzip&, Options& o, const std::string&) { o.version = true; }},
};

// Applies the arguments in order; an exit status when the program ends here (help, a bad flag).
std::optional<int> Parse(int argc, char** argv, qv::cUnzip& u, Options& o) {
    // Flags apply as they are met, so a later one overrides an earlier one: "-q -qq" ends at
    // MessageLevel(2). Help returns before any later bad flag is seen.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            usage();
            return 0;
        }
        const auto flag =
            std::find_if(std::begin(kFlags), std::end(kFlags), [&](const Flag& f) { return a == f.name; });
        // Any unknown argument starting with '-', a lone "-" included, is an error; an empty
        // argument counts as a name.
        if (flag == std::end(kFlags) && !a.empty() && a[0] == '-') {
            usage();
            return 10;
        }
        if (flag == std::end(kFlags)) {
            o.positional.push_back(a);
            continue;
        }
        if (flag->takesValue && i + 1 >= argc) {
            usage();
            return 10;
        }
        // ++i skips the value, so "-P -x" makes "-x" the password rather than an unknown flag.
        flag->apply(u, o, flag->takesValue ? argv[++i] : "");
    }
    return std::nullopt;
}

void PrintVersion(qv::cUnzip& u) {
    int32_t major = 0, minor = 0, rev = 0;
    double date = 0;
    std::string extra;
    u.GetVersion(major, minor, rev, date, extra);
    std::printf("%d.%d.%d %s\n", major, minor, rev, extra.c_str());
}

void PrintListing(const qv::cUnzip& u) {
    std::printf("%10s %5s %-7s %-16s %-8s %s\n", "Packed", "Ratio", "Method", "Date", "CRC-32", "Name");
    for (int32_t i = 1; i <= u.FileCount(); ++i) {
        const std::string dir = u.FileDirectory(i);
        // The folder and the name are joined with "/" only when the folder is non-empty.
        std::printf("%10d %4d%% %-7s %-16s %08x %s%s%s%s\n", u.FileSize(i), u.FileCompressionRatio(i),
                    u.FileCompressionMethod(i).c_str(), oleDateText(u.FileDate(i)).c_str(), u.FileCRC(i), dir.c_str(),
                    dir.empty() ? "" : "/", u.Filename(i).c_str(), u.FileEncrypted(i) ? " (encrypted)" : "");
    }
}

// Events are printed as they arrive; questions get the answers given on the command line.
void Connect(qv::cUnzip& u, const Options& o) {
    u.Progress = [](int32_t, const std::string& msg) { std::printf("%s\n", msg.c_str()); };
    // Every overwrite question gets the same answer, captured when Connect runs: 100 unless -A
    // gave another.
    u.OverwritePrompt = [answer = o.answer](const std::string& name, int32_t& response) {
        std::printf("replace %s? answered %d\n", name.c_str(), answer);
        response = answer;
    };
    u.PasswordRequest = [password = o.password](std::string& pw, bool& cancel) {
        pw = password;
        // Without -P, the request is cancelled rather than answered with an empty password.
        cancel = password.empty();
    };
}

}  // namespace

int main(int argc, char** argv) {
    qv::cUnzip u;
    // The defaults go in before Parse so that -j and -d can override them.
    u.UseFolderNames(true);
    u.UnzipFolder(".");
    Options o;
    if (const std::optional<int> status = Parse(argc, argv, u, o)) return *status;
    // -v alone prints the version and ends; with an archive, the run goes on.
    if (o.version) {
        PrintVersion(u);
        if (o.positional.empty()) return 0;
    }
    if (o.positional.empty()) {
        usage();
        return 10;
    }
    // Called after Parse, since the callbacks capture the parsed answer and password by value.
    Connect(u, o);
    try {
        u.ZipFile(o.positional[0]);
        // -l lists and exits 0, even when -t was given.
        if (o.list) {
            u.Directory();
            PrintListing(u);
            return 0;
        }
        // Named entries go to the library as they are: it warns about each
        // one that matches nothing, and such a selection extracts nothing.
        if (o.positional.size() > 1) u.unzipNamed({o.positional.begin() + 1, o.positional.end()});
        else u.Unzip();
        // The library's result code becomes the exit status.
        return u.LastResult();
    } catch (const qv::UnzipError& e) {
        std::fprintf(stderr, "qunzip: %s (error %d, %s)\n", e.what(), e.number(), e.source().c_str());
        return 10;
    }
}
