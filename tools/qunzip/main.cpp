// qunzip: a small command-line driver over cUnzip, for benchmarks, manual
// checks and regression cases. Events are printed as they arrive.
#include "unzip/cunzip.h"
#include "unzip/zip_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    qv::cUnzip u;
    bool list = false, version = false;
    std::string password;
    int answer = 100;
    u.UseFolderNames(true);
    u.UnzipFolder(".");
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(10);
            }
            return argv[++i];
        };
        if (a == "-l") list = true;
        else if (a == "-t") u.TestZip(true);
        else if (a == "-d") u.UnzipFolder(value());
        else if (a == "-o") u.OverwriteExisting(true);
        else if (a == "-p") u.PromptToOverwrite(true);
        else if (a == "-u") u.ExtractOnlyNewer(true);
        else if (a == "-j") u.UseFolderNames(false);
        else if (a == "-s") u.SpaceToUnderScore(true);
        else if (a == "-a") u.ConvertCRToCRLF(true);
        else if (a == "-C") u.CaseSensitiveFileNames(true);
        else if (a == "-q") u.MessageLevel(1);
        else if (a == "-qq") u.MessageLevel(2);
        else if (a == "-P") password = value();
        else if (a == "-A") answer = std::atoi(value().c_str());
        else if (a == "-T") qv::zip::SetExtractionThreads(unsigned(std::atoi(value().c_str())));
        else if (a == "-v") version = true;
        else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            usage();
            return 10;
        } else positional.push_back(a);
    }
    if (version) {
        int32_t major = 0, minor = 0, rev = 0;
        double date = 0;
        std::string extra;
        u.GetVersion(major, minor, rev, date, extra);
        std::printf("%d.%d.%d %s\n", major, minor, rev, extra.c_str());
        if (positional.empty()) return 0;
    }
    if (positional.empty()) {
        usage();
        return 10;
    }
    u.Progress = [](int32_t, const std::string& msg) { std::printf("%s\n", msg.c_str()); };
    u.OverwritePrompt = [answer](const std::string& name, int32_t& response) {
        std::printf("replace %s? answered %d\n", name.c_str(), answer);
        response = answer;
    };
    u.PasswordRequest = [password](std::string& pw, bool& cancel) {
        pw = password;
        cancel = password.empty();
    };
    try {
        u.ZipFile(positional[0]);
        if (list) u.Directory();
        if (list) {
            std::printf("%10s %5s %-7s %-16s %-8s %s\n", "Packed", "Ratio", "Method", "Date", "CRC-32", "Name");
            for (int32_t i = 1; i <= u.FileCount(); ++i) {
                const std::string dir = u.FileDirectory(i);
                std::printf("%10d %4d%% %-7s %-16s %08x %s%s%s%s\n", u.FileSize(i), u.FileCompressionRatio(i),
                            u.FileCompressionMethod(i).c_str(), oleDateText(u.FileDate(i)).c_str(), u.FileCRC(i),
                            dir.c_str(), dir.empty() ? "" : "/", u.Filename(i).c_str(), u.FileEncrypted(i) ? " (encrypted)" : "");
            }
            return 0;
        }
        // Named entries go to the library as they are: it warns about each
        // one that matches nothing, and such a selection extracts nothing.
        if (positional.size() > 1) u.unzipNamed({positional.begin() + 1, positional.end()});
        else u.Unzip();
        return u.LastResult();
    } catch (const qv::UnzipError& e) {
        std::fprintf(stderr, "qunzip: %s (error %d, %s)\n", e.what(), e.number(), e.source().c_str());
        return 10;
    }
}
