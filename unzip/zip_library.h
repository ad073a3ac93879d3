#pragma once
// The unzip library: lists, tests or extracts one archive per call, reporting
// through the callbacks of a table, in the shape of the classic single-entry
// unzip interface (options record, callback table, version record), built on
// libzip. Every safety rule for hostile archives lives here.
//
// Error contract: nothing an archive holds makes a call throw. Every problem
// is said once through the print callback and counted in the result, the
// worst one met: PK_WARN an entry was skipped (its name refused or taken by an
// earlier entry, a link, a file kept, a password refused), PK_ERR an entry was
// damaged or could not be written (its temporary file removed), PK_BADERR the
// archive was refused before anything was written (damaged, overlapping or
// ambiguous), PK_NOZIP no archive, PK_DISK the destination cannot be written,
// IZ_CTRLC stopped by the service callback, PK_PARAM no archive named. As in
// Info-ZIP's unzip, an include name that matched nothing is named ("caution:
// filename not matched:") and gives PK_FIND unless the result is already worse
// than a warning; the names that matched are still extracted. Only running out of memory throws; the
// binding (munzip) turns that into a raised error.
//
// Every message also comes with its level through the message callback, so
// that callers decide on the level and never on the wording.
#include <cstdint>
#include <string>
#include <vector>

namespace qv::zip {

// The options record: 17 fields in this order.
struct DCL {
    int32_t ExtractOnlyNewer = 0;   // 1
    int32_t SpaceToUnderscore = 0;  // 2
    int32_t PromptToOverwrite = 0;  // 3
    int32_t fQuiet = 0;             // 4: 0 all messages, 1 fewer, 2 none
    int32_t ncflag = 0;             // 5
    int32_t ntflag = 0;             // 6: test instead of extract
    int32_t nvflag = 0;             // 7: list instead of extract
    int32_t nfflag = 0;             // 8
    int32_t nzflag = 0;             // 9
    int32_t ndflag = 0;             // 10: recreate stored folder paths
    int32_t noflag = 0;             // 11: overwrite without asking
    int32_t naflag = 0;             // 12: convert line ends of text entries
    int32_t nZIflag = 0;            // 13
    int32_t C_flag = 0;             // 14: case-insensitive name matching when 1
    int32_t fPrivilege = 0;         // 15
    std::string lpszZipFN;          // 16: archive path
    std::string lpszExtractDir;     // 17: destination folder
};

// Answers of the replace callback.
enum ReplaceAnswer : int32_t {
    IDM_REPLACE_NO = 100,
    IDM_REPLACE_TEXT = 101,
    IDM_REPLACE_YES = 102,
    IDM_REPLACE_ALL = 103,
    IDM_REPLACE_NONE = 104,
    IDM_REPLACE_RENAME = 105,
};

// Result codes.
enum ResultCode : int32_t {
    PK_OK = 0,
    PK_WARN = 1,     // some entries skipped (names refused, links, passwords)
    PK_ERR = 2,      // some entries damaged (CRC, size) or not written
    PK_BADERR = 3,   // the archive is damaged or hostile
    PK_NOZIP = 9,    // not found, empty or not a ZIP archive
    PK_PARAM = 10,   // bad options
    PK_FIND = 11,    // an include name matched no entry
    PK_DISK = 50,    // the destination cannot be written
    IZ_CTRLC = 80,   // stopped through the service callback
};

// What a message means for the entries. Information: nothing was lost (a
// progress line, a name cleaned up under which the entry is still written
// whole, a file kept by choice). Warning: an entry was left out (skipped,
// kept for lack of an answer, not matched). Error: an entry was damaged or not
// written, or the archive or the destination was refused, or the call stopped.
enum class Level : int32_t { Information = 0, Warning = 1, Error = 2 };

// The callback table. Unset callbacks behave as "no callback".
using PrintFn = int (*)(const char* text, unsigned long size);
using SoundFn = void (*)();
using ReplaceFn = int (*)(char* name);
using PasswordFn = int (*)(char* buffer, int size, const char* prompt, const char* name);
using ListEntryFn = void (*)(uint64_t uncompressedSize, uint64_t compressedSize, int32_t factor, int32_t month,
                             int32_t day, int32_t year, int32_t hour, int32_t minute, char flag, const char* name,
                             const char* method, uint32_t crc, char encryption);
using ServiceFn = int (*)(const char* name, unsigned long size);
using MessageFn = void (*)(Level level, const char* text, unsigned long size);

struct USERFUNCTION {
    PrintFn print = nullptr;
    SoundFn sound = nullptr;
    ReplaceFn replace = nullptr;
    PasswordFn password = nullptr;
    ListEntryFn SendApplicationMessage = nullptr;
    ServiceFn ServCallBk = nullptr;
    uint64_t TotalSizeComp = 0;
    uint64_t TotalSize = 0;
    int32_t CompFactor = 0;
    uint32_t NumMembers = 0;
    uint16_t cchComment = 0;
    // Our addition to the classic table: every message again, with its level,
    // whatever the quiet level lets print show.
    MessageFn message = nullptr;
};

struct UZPVER {
    uint32_t structlen = 64;
    uint32_t flag = 0;
    char betalevel[10] = {};
    char date[20] = {};
    char zlib_version[10] = {};
    uint8_t unzip[4] = {};
    uint8_t zipinfo[4] = {};
    uint8_t os2dll[4] = {};
    uint8_t windll[4] = {};
};

// One call: lists, tests or extracts. Include names are exact archive paths
// ("a/b/c.txt"); none means every entry.
int32_t Wiz_SingleEntryUnzip(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                             const DCL& options, const USERFUNCTION& callbacks);
void UzpVersion2(UZPVER& version);

// Helpers shared with the binding and the tests.
int32_t CompressionFactor(uint64_t uncompressed, uint64_t compressed);  // percent, signed, as unzip -v shows it
std::string MethodName(uint16_t method, uint16_t flags);                 // "Stored", "Defl:N", ...

// The number of worker threads the extraction uses (0: one per core, at most
// eight); fewer when the descriptor limit leaves no room for them.
void SetExtractionThreads(unsigned count);

}  // namespace qv::zip
