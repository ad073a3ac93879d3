/*
 * Connects the unzip library's C-style callbacks to an Events object. RunUnzipLibrary stores the
 * Events in a thread-local, builds the include and exclude tables and runs the extraction. Each
 * On* callback then finds that Events through g_current, converts the library's text and raises
 * the matching event, catching every exception so none returns into the library. Errors leave as
 * UnzipError, with a source name from ErrorSource.
 */
#include "unzip/munzip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv::mUnzip {
namespace {

constexpr char kSeparator = '/';  // the platform's folder separator

// One call at a time per thread.
thread_local Events* g_current = nullptr;
// Set once a password request is cancelled or left blank. Later requests in the same run then
// return 1 without asking.
thread_local bool g_passwordRefused = false;

// Reads at most max bytes and stops at the first NUL; a null pointer gives an empty string.
std::string UpToNul(const char* p, size_t max) {
    if (!p) return {};
    return std::string(p, strnlen(p, max));
}

}  // namespace

Events* CurrentUnzip() { return g_current; }

std::string ErrorSource() {
    std::string exe = "quorvane";
#ifdef __GLIBC__
    if (program_invocation_short_name && *program_invocation_short_name) exe = program_invocation_short_name;
#endif
    // Only the last extension is cut, and a name starting with its only dot is kept whole, so
    // "tool.bin" gives "tool.VBUnzip".
    if (const size_t dot = exe.rfind('.'); dot != std::string::npos && dot > 0) exe.erase(dot);
    return exe + ".VBUnzip";
}

size_t SlashesToBackslashes(std::string& text) {
    // Returns the 1-based position just after the last '/', or 1 when there is none. A '/' at
    // index 0 is left as it is.
    size_t after = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '/') continue;
        if (i >= 1) text[i] = kSeparator;
        after = i + 2;  // 1-based position just after it
    }
    return after;
}

void SplitArchiveName(std::string& name, std::string& folder) {
    if (const size_t nul = name.find('\0'); nul != std::string::npos) name.erase(nul);
    // For "a/b/c.txt", the last '/' is at index 3 and p is 5, giving folder "a/b" and name
    // "c.txt". With no '/', p is 1, name stays whole and folder is left untouched.
    const size_t p = SlashesToBackslashes(name);
    if (p >= 2) {
        folder = name.substr(0, p - 2);
        name = name.substr(p - 1);
    }
}

double OleDate(int year, int month, int day, int hour, int minute) {
    // Days from civil (proleptic Gregorian), relative to 1899-12-30.
    auto days = [](int y, int m, int d) {
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    // Whole days since 1899-12-30 plus the time of day as a fraction, so 1900-01-01 12:00 gives 2
    // + 720/1440 = 2.5.
    return double(days(year, month, day) - days(1899, 12, 30)) + (hour * 60 + minute) / 1440.0;
}

int32_t RunUnzipLibrary(Events& unzip, zip::DCL& options, int32_t includeCount,
                        const std::vector<std::string>& includeNames, int32_t excludeCount,
                        const std::vector<std::string>& excludeNames) {
    try {
        g_current = &unzip;
        zip::USERFUNCTION callbacks;
        callbacks.print = OnPrint;
        callbacks.replace = OnReplace;
        callbacks.password = OnPassword;
        callbacks.SendApplicationMessage = OnListEntry;
        callbacks.ServCallBk = OnService;
        callbacks.message = OnMessage;
        // Any number of names fits; a count beyond the names given cannot be read.
        auto table = [](int32_t count, const std::vector<std::string>& names) {
            // A negative count reads as zero names; a count above the names given throws.
            const size_t n = size_t(std::max<int32_t>(0, count));
            if (n > names.size()) throw UnzipError(9, "Subscript out of range", "");
            return std::vector<std::string>(names.begin(), names.begin() + std::ptrdiff_t(n));
        };
        const std::vector<std::string> include = table(includeCount, includeNames);
        const std::vector<std::string> exclude = table(excludeCount, excludeNames);
        // A refusal from an earlier run does not carry over into this one.
        g_passwordRefused = false;
        return zip::Wiz_SingleEntryUnzip(include, exclude, options, callbacks);
    } catch (const UnzipError& e) {
        g_current = nullptr;
        // Each error leaves with its number and text kept and ErrorSource as its source.
        throw UnzipError(e.number(), e.what(), ErrorSource());
    } catch (const std::bad_alloc&) {
        g_current = nullptr;
        throw UnzipError(7, "Out of memory", ErrorSource());
    } catch (const std::exception& e) {
        g_current = nullptr;
        throw UnzipError(5, e.what(), ErrorSource());
    }
}

int OnPrint(const char* text, unsigned long size) {
    try {
        if (g_current && text && size > 1) {  // a lone byte is a classic library's line end
            std::string msg(text, size);
            SlashesToBackslashes(msg);
            g_current->RaiseProgress(msg);
        }
    } catch (...) {
    }
    return 0;
}

void OnMessage(zip::Level level, const char* text, unsigned long size) {
    try {
        if (g_current && text && size > 0) {
            std::string msg(text, size);
            SlashesToBackslashes(msg);
            g_current->RaiseMessage(level, msg);
        }
    } catch (...) {
    }
}

int OnReplace(char* name) {
    // The answer stays IDM_REPLACE_NO when no Events is set or the handler throws.
    int32_t answer = zip::IDM_REPLACE_NO;
    try {
        std::string n = UpToNul(name, 32801);
        SlashesToBackslashes(n);
        if (g_current) g_current->RaiseOverwritePrompt(n, answer);
    } catch (...) {
    }
    return answer;
}

int OnPassword(char* buffer, int size, const char* /*prompt*/, const char* /*name*/) {
    try {
        if (g_passwordRefused || !g_current) return 1;
        std::string password;
        bool cancel = false;
        g_current->RaisePasswordRequest(password, cancel);
        const size_t first = password.find_first_not_of(' ');
        // Spaces at both ends are trimmed, so "  pw " becomes "pw", and a password of only spaces
        // counts as empty.
        password = first == std::string::npos ? std::string() : password.substr(first, password.find_last_not_of(' ') - first + 1);
        if (password.empty() || cancel) {
            g_passwordRefused = true;
            return 1;
        }
        // Copies the smallest of the buffer size, 254 bytes and the password's length.
        const size_t n = std::min<size_t>({password.size(), 254, size_t(std::max(size, 0))});
        std::memcpy(buffer, password.data(), n);
        return 0;
    } catch (...) {
        return 1;
    }
}

void OnListEntry(uint64_t /*uncompressedSize*/, uint64_t compressedSize, int32_t factor, int32_t month, int32_t day,
                 int32_t year, int32_t hour, int32_t minute, char /*flag*/, const char* name, const char* method,
                 uint32_t crc, char encryption) {
    try {
        if (!g_current) return;
        std::string fileName = name ? std::string(name) : std::string();  // whole, so that it can be selected
        std::string folder;
        SplitArchiveName(fileName, folder);
        // A two-digit year below 30 goes to the 2000s and the rest to the 1900s, so 25 is 2025 and
        // 95 is 1995.
        if (year < 100) year += year < 30 ? 2000 : 1900;
        const double date = OleDate(year, month, day, hour, minute);
        // compressedSize is cut to 32 bits and factor to 16 bits before the event receives them.
        g_current->AddListingEntry(fileName, folder, date, int32_t(uint32_t(compressedSize)), crc,
                                   (static_cast<unsigned char>(encryption) & 0x40) != 0,
                                   int32_t(int16_t(factor)), UpToNul(method, 256));
    } catch (...) {
    }
}

int OnService(const char* name, unsigned long /*size*/) {
    try {
        std::string n = UpToNul(name, 1024);
        // Names under 2 bytes, or without a NUL within 1024 bytes, return 0 without raising the
        // event.
        if (!g_current || n.size() < 2 || n.size() > 1023) return 0;
        SlashesToBackslashes(n);
        bool cancel = false;
        g_current->RaiseCancel(n, cancel);
        // Returns 1 when the handler set cancel, otherwise 0.
        return cancel ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace qv::mUnzip
