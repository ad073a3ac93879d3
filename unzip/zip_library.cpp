/*
 * Implements the library's one call. Wiz_SingleEntryUnzip builds a Run, which reads the archive
 * twice, by its own central-directory walk and through libzip, and refuses it unless both readings
 * agree; it then lists, tests or extracts. Testing and extraction share walk, which selects
 * entries by exact name, offers each to the service callback, plans it and hands it to testEntry
 * or placeEntry; these build Jobs that run on the calling thread or on a worker pool. Every
 * outcome passes through note, which keeps the worst code as the result, and Messenger sends each
 * text to print, filtered by quiet level, and to the message callback. g_threads carries the count
 * from SetExtractionThreads into every later Run.
 */
#include "unzip/zip_library.h"

#include "unzip/archive_file.h"
#include "unzip/central_directory.h"
#include "unzip/destination.h"
#include "unzip/entry_plan.h"
#include "unzip/extraction.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

namespace qv::zip {
namespace {

// Zero means no count was set, so startWorkers picks one from the core count; any other value is
// used before the descriptor limit trims it.
std::atomic<unsigned> g_threads{0};

// Messages go through the print callback, filtered by the quiet level, and
// with their level through the message callback, unfiltered.
class Messenger {
public:
    Messenger(const USERFUNCTION& u, int32_t quiet) : m_print(u.print), m_message(u.message), m_quiet(quiet) {}
    void info(const std::string& s) const { say(Level::Information, s, 0); }  // per-entry lines
    // Information that quiet level 1 still shows, as Info-ZIP's -q does: a
    // name cleaned up, a password tried again.
    void notice(const std::string& s) const { say(Level::Information, s, 1); }
    // Warnings and errors are shown up to quiet 1, information only at quiet 0. For example, at
    // quiet 1 a warning passes (1 <= 1) and a progress line does not (1 <= 0 fails); quiet 2
    // silences print entirely.
    void say(Level level, const std::string& s) const { say(level, s, level == Level::Information ? 0 : 1); }

private:
    // The message callback gets every text whatever the quiet level.
    void say(Level level, const std::string& s, int32_t shownUpToQuiet) const {
        const auto size = static_cast<unsigned long>(s.size());
        if (m_print && m_quiet <= shownUpToQuiet) m_print(s.c_str(), size);
        if (m_message) m_message(level, s.c_str(), size);
    }
    PrintFn m_print;
    MessageFn m_message;
    int32_t m_quiet;
};

// The case-insensitive form folds byte by byte with tolower in the current C locale, so names of
// different byte length never match.
bool EqualNames(const std::string& a, const std::string& b, bool caseInsensitive) {
    if (!caseInsensitive) return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A Unix mtime wins when the entry carries one; otherwise the DOS fields are decoded as local
// time, with mktime choosing DST. Seconds are stored halved: dosTime 28074 gives hour 13, minute
// 45, second 10 * 2 = 20.
int64_t EntryTime(const RawEntry& e) {
    if (e.unixMtime) return *e.unixMtime;
    std::tm tm{};
    tm.tm_year = 80 + (e.dosDate >> 9);
    tm.tm_mon = ((e.dosDate >> 5) & 15) - 1;
    tm.tm_mday = e.dosDate & 31;
    tm.tm_hour = e.dosTime >> 11;
    tm.tm_min = (e.dosTime >> 5) & 63;
    tm.tm_sec = (e.dosTime & 31) * 2;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// libzip must see the archive exactly as our walk did: the same entries, in
// the same order, with the same names and sizes. Anything else means two
// readings of one archive, which is how hostile archives slip through.
bool SameReading(zip_t* za, const CentralDirectory& cd) {
    // A negative count is a libzip failure and counts as disagreement, as does any difference in
    // entry count.
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || uint64_t(count) != cd.entries.size()) return false;
    for (size_t i = 0; i < cd.entries.size(); ++i) {
        zip_stat_t st;
        const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (!raw || zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0) return false;
        const RawEntry& e = cd.entries[i];
        std::string mine = e.rawName;
        std::replace(mine.begin(), mine.end(), '\0', ' ');  // libzip's way with a NUL in a name
        if (std::string(raw) != mine) return false;
        // Sizes are compared only where libzip marks them valid.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size != e.compressedSize) return false;
        if ((st.valid & ZIP_STAT_SIZE) && st.size != e.uncompressedSize) return false;
    }
    return true;
}

void ListEntry(ListEntryFn send, const RawEntry& e, const std::string& name) {
    // The listing takes its date and time from the DOS fields alone (year offset 1980), even when
    // EntryTime would use a Unix mtime; the flag is always a space and encryption shows as 'E'.
    send(e.uncompressedSize, e.compressedSize, CompressionFactor(e.uncompressedSize, e.compressedSize),
         (e.dosDate >> 5) & 15, e.dosDate & 31, 1980 + (e.dosDate >> 9), e.dosTime >> 11, (e.dosTime >> 5) & 63, ' ',
         name.c_str(), MethodName(e.method, e.flags).c_str(), e.crc, e.encrypted() ? 'E' : ' ');
}

// One call of the library. As in ziptool, each command is a function of its
// own: open (both readings), list, test, extract; testing and extraction walk
// the selected entries and hand each to the step of their command.
class Run {
public:
    // m_matched holds one flag per include name, set by selected and read by notMatched.
    Run(const DCL& o, const USERFUNCTION& u, const std::vector<std::string>& include,
        const std::vector<std::string>& exclude)
        : m_o(o), m_u(u), m_msg(u, o.fQuiet), m_include(include), m_exclude(exclude), m_matched(include.size()) {}
    int32_t go();

private:
    using EntryStep = void (Run::*)(size_t index, EntryPlan& plan);

    Outcome open();
    int32_t list();
    int32_t test();
    int32_t extract();
    void walk(EntryStep step);
    void testEntry(size_t index, EntryPlan& plan);
    void placeEntry(size_t index, EntryPlan& plan);
    void makeFolder(size_t index, const EntryPlan& plan);
    void extractFile(size_t index, EntryPlan& plan);

    // Every problem goes through here: said at its level, counted in the result.
    void note(const Outcome& o) {
        if (!o.text.empty()) m_msg.say(LevelOf(o.code), o.text);
        m_result = std::max(m_result, o.code);
    }
    void skip(const std::string& name, const std::string& why) {
        note({PK_WARN, "    skipping: " + name + "  (" + why + ")"});
    }
    bool selected(const std::string& name);
    bool stopAsked(size_t index);
    bool passwordFor(size_t index, std::string& password);
    bool askPassword(uint64_t index, const std::string& name, std::string& password);
    bool decideOverwrite(const std::string& name, OverwriteStep step, bool& replace);
    void startWorkers();
    void dispatch(Job job);
    void drain();
    void notMatched();

    const DCL& m_o;
    const USERFUNCTION& m_u;
    Messenger m_msg;
    const std::vector<std::string>& m_include;
    const std::vector<std::string>& m_exclude;
    std::vector<bool> m_matched;
    int32_t m_result = PK_OK;
    ArchiveFile m_file;  // before everything that reads it
    CentralDirectory m_cd;
    // zip_discard closes the archive without writing anything back.
    std::unique_ptr<zip_t, void (*)(zip_t*)> m_za{nullptr, zip_discard};
    std::vector<std::string> m_names;  // as libzip gives them (UTF-8)
    std::string m_goodPassword;
    std::unique_ptr<Workers> m_workers;
    std::unique_ptr<JobBuffers> m_buffers;  // single-threaded: jobs run on the calling thread
    Destination m_dest;
    OverwriteRule m_rule;
    // Names already taken in this run, so that a later entry with a taken name is skipped.
    ClaimedNames m_claimed;
};

int32_t Run::go() {
    if (Outcome o = open(); !o.ok()) {
        note(o);
        return m_result;
    }
    // Listing wins over testing when both flags are set.
    if (m_o.nvflag) return list();
    return m_o.ntflag ? test() : extract();
}

// Our walk of the directory, then libzip's: both readings must agree. (libzip's
// own consistency check refuses everyday archives, with data descriptors as
// streaming writers make them; our walk checks what it checked that matters:
// bounds, local headers, overlaps.)
Outcome Run::open() {
    const std::string& path = m_o.lpszZipFN;
    if (Outcome o = m_file.open(path); !o.ok()) return {o.code, "cannot find or open " + path + ": " + o.text};
    if (Outcome o = ReadCentralDirectory(m_file, m_cd); !o.ok()) return {o.code, "error: " + path + ": " + o.text};
    zip_error_t zerr;
    zip_error_init(&zerr);
    // zerr must be finished on every path, so the outcome is built first and returned only after
    // zip_error_fini.
    m_za.reset(OpenArchive(m_file, ZIP_RDONLY, &zerr));
    Outcome o;
    // ZIP_ER_NOZIP maps to PK_NOZIP; every other open failure is PK_BADERR.
    if (!m_za)
        o = {zip_error_code_zip(&zerr) == ZIP_ER_NOZIP ? PK_NOZIP : PK_BADERR,
             "error: " + path + ": " + zip_error_strerror(&zerr)};
    zip_error_fini(&zerr);
    if (!o.ok()) return o;
    if (!SameReading(m_za.get(), m_cd))
        return {PK_BADERR, "error: " + path + ": central directory is inconsistent (ambiguous archive)"};
    // Display names use ENC_GUESS and may differ from the raw names compared in SameReading; a
    // null name becomes the empty string.
    m_names.resize(m_cd.entries.size());
    for (size_t i = 0; i < m_names.size(); ++i) {
        const char* n = zip_get_name(m_za.get(), i, ZIP_FL_ENC_GUESS);
        m_names[i] = n ? n : "";
    }
    return {};
}

// Listing bypasses walk: no service callback, no plan, no workers. Matches are still marked even
// when there is no list callback.
int32_t Run::list() {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (selected(m_names[i]) && m_u.SendApplicationMessage)
            ListEntry(m_u.SendApplicationMessage, m_cd.entries[i], m_names[i]);
    notMatched();
    return m_result;
}

int32_t Run::test() {
    m_msg.info("Archive:  " + m_o.lpszZipFN);
    walk(&Run::testEntry);
    notMatched();
    // The closing line appears only when nothing at all, not even a warning, was noted.
    if (m_result == PK_OK) m_msg.info("No errors detected in compressed data of " + m_o.lpszZipFN + ".");
    return m_result;
}

int32_t Run::extract() {
    // A destination that cannot be opened ends the call before any entry or Archive line.
    if (Outcome o = m_dest.open(m_o.lpszExtractDir); !o.ok()) {
        note({o.code, "error: " + o.text});
        return m_result;
    }
    m_msg.info("Archive:  " + m_o.lpszZipFN);
    m_rule = {m_o.ExtractOnlyNewer != 0, m_o.noflag != 0, false, m_o.PromptToOverwrite != 0};
    walk(&Run::placeEntry);
    // Called only after walk has drained every job.
    m_dest.finish();
    notMatched();
    return m_result;
}

// The selected entries in archive order, each planned, then handed to step.
void Run::walk(EntryStep step) {
    // Each walk gets either a worker pool or inline buffers, and the pool is released at the end.
    startWorkers();
    const PlanOptions options{m_o.ndflag != 0, m_o.SpaceToUnderscore != 0};
    for (size_t i = 0; i < m_cd.entries.size(); ++i) {
        const RawEntry& e = m_cd.entries[i];
        if (!selected(m_names[i])) continue;
        // Only selected entries reach the service callback; a stop still drains jobs already
        // dispatched, then ends the loop.
        if (stopAsked(i)) break;
        EntryPlan plan = PlanEntry(e.rawName, m_names[i], e.unixMode(), options);
        // A cleaned-up name raises the result to at least PK_WARN, yet is said at Information
        // level through notice, so quiet 1 still shows it.
        if (!plan.warning.empty()) {
            m_msg.notice(plan.warning);  // the entry is still written whole
            m_result = std::max(m_result, int32_t(PK_WARN));
        }
        // A skip with an empty reason is silent and does not touch the result.
        if (plan.action != EntryPlan::Action::Skip) (this->*step)(i, plan);
        else if (!plan.reason.empty()) skip(m_names[i], plan.reason);
    }
    drain();
    m_workers.reset();
}

void Run::testEntry(size_t index, EntryPlan& plan) {
    if (plan.action == EntryPlan::Action::Folder) return;
    Job job;
    job.index = index;
    job.display = plan.display;
    job.test = true;
    // The declared size goes with the job to be checked against what is decoded.
    job.declared = m_cd.entries[index].uncompressedSize;
    if (passwordFor(index, job.password)) dispatch(std::move(job));
}

// A name taken by an earlier entry is skipped; otherwise a folder or a file.
void Run::placeEntry(size_t index, EntryPlan& plan) {
    // The name is claimed before anything is created; a taken name becomes a PK_WARN skip carrying
    // the claim's text.
    if (Outcome taken = m_claimed.claim(plan); !taken.ok()) return skip(m_names[index], taken.text);
    if (plan.action == EntryPlan::Action::Folder) return makeFolder(index, plan);
    extractFile(index, plan);
}

void Run::makeFolder(size_t index, const EntryPlan& plan) {
    const RawEntry& e = m_cd.entries[index];
    int fd = -1;
    if (Outcome o = m_dest.folder(plan.parts, fd); !o.ok()) return note({o.code, "  error:  " + o.text});
    m_msg.info("   creating: " + plan.display + "/");
    m_dest.setFolderAttributesLater(plan.parts, m_dest.folderMode(e.unixMode()), EntryTime(e));
}

void Run::extractFile(size_t index, EntryPlan& plan) {
    const RawEntry& e = m_cd.entries[index];
    // The last part is the file's own name; what remains is the folder chain to create, so parts
    // must not be empty here.
    const std::string leaf = plan.parts.back();
    plan.parts.pop_back();
    int dirFd = -1;
    if (Outcome o = m_dest.folder(plan.parts, dirFd); !o.ok()) return note(EntryError(plan.display, o));
    const int64_t entryTime = EntryTime(e);
    int64_t thereTime = 0;
    // The existing object is looked up relative to the opened folder, filling its time when it is
    // present.
    const OnDisk there = Destination::existing(dirFd, leaf, &thereTime);
    bool replace = false;
    // A false return has already said why the entry is not written.
    if (!decideOverwrite(plan.display, DecideOverwrite(there, thereTime, entryTime, m_rule), replace)) return;
    Job job;
    job.index = index;
    job.leaf = leaf;
    job.display = plan.display;
    job.replace = replace;
    job.mode = m_dest.fileMode(e.unixMode());
    job.mtime = entryTime;
    // Line ends are converted only when naflag is set and the entry is marked as text.
    job.convertText = m_o.naflag && e.isText();
    job.declared = e.uncompressedSize;
    // The password is sought only after the overwrite decision, so a kept file never prompts.
    if (!passwordFor(index, job.password)) return;
    // The job keeps its folder; the lent one may close.
    if (Outcome o = Destination::keep(dirFd, job.dirFd); !o.ok()) return note(EntryError(plan.display, o));
    // Stored entries say " extracting: ", any other method "  inflating: "; the line comes at
    // dispatch, in archive order, however jobs finish.
    m_msg.info((e.method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + plan.display);
    dispatch(std::move(job));
}

bool Run::selected(const std::string& name) {
    // Only a C_flag of exactly 1 makes matching case-insensitive.
    const bool ci = m_o.C_flag == 1;
    // An exclude match wins over any include.
    for (const std::string& x : m_exclude)
        if (EqualNames(name, x, ci)) return false;
    if (m_include.empty()) return true;
    bool any = false;
    // The loop does not stop at the first hit, so every include name equal to this one is marked
    // matched.
    for (size_t i = 0; i < m_include.size(); ++i) {
        if (EqualNames(name, m_include[i], ci)) {
            m_matched[i] = true;
            any = true;
        }
    }
    return any;
}

// The service callback is offered each entry before it is touched.
bool Run::stopAsked(size_t index) {
    const std::string& name = m_names[index];
    const auto size = static_cast<unsigned long>(m_cd.entries[index].uncompressedSize);
    // Only a return of exactly 1 stops the call.
    if (!m_u.ServCallBk || m_u.ServCallBk(name.c_str(), size) != 1) return false;
    // Through note, IZ_CTRLC (80) outranks every other code in the result.
    note({IZ_CTRLC, "extraction stopped at " + name});
    drain();
    return true;
}

// No password needed, or one that opens the entry; else the entry is skipped.
bool Run::passwordFor(size_t index, std::string& password) {
    if (!m_cd.entries[index].encrypted() || askPassword(index, m_names[index], password)) return true;
    note({PK_WARN, "    skipping: " + m_names[index] + "  incorrect password"});
    return false;
}

bool Run::askPassword(uint64_t index, const std::string& name, std::string& password) {
    // The last password that worked is tried first without using an attempt; at most three
    // prompted answers follow. A prompt that returns nonzero or an empty answer ends the search.
    std::string candidate = m_goodPassword;
    for (int attempt = 0; attempt < 3;) {
        if (candidate.empty()) {
            if (!m_u.password) return false;
            char buffer[256] = {};
            // One byte short of the buffer is offered, and strnlen bounds the read even if the
            // callback fills it.
            if (m_u.password(buffer, int(sizeof buffer) - 1, "Enter password for: ", name.c_str()) != 0) return false;
            candidate.assign(buffer, strnlen(buffer, sizeof buffer));
            if (candidate.empty()) return false;
            ++attempt;
        }
        // Opening the entry only checks the password; the file is closed at once and the job does
        // the decoding.
        zip_file_t* f = zip_fopen_index_encrypted(m_za.get(), index, 0, candidate.c_str());
        if (f) {
            zip_fclose(f);
            m_goodPassword = password = candidate;
            return true;
        }
        // A failure other than a wrong password is left for the job to report.
        if (zip_error_code_zip(zip_get_error(m_za.get())) != ZIP_ER_WRONGPASSWD) {
            password = candidate;  // another failure: the job reports it
            return true;
        }
        m_msg.notice("   incorrect password for " + name);
        // The error is cleared so the next try reads a fresh code.
        zip_error_clear(m_za.get());
        candidate.clear();
    }
    return false;
}

// Whether to write over what is there; false when the entry is not written (said why).
bool Run::decideOverwrite(const std::string& name, OverwriteStep step, bool& replace) {
    replace = false;
    switch (step) {
    case OverwriteStep::Write: return true;
    case OverwriteStep::Replace: replace = true; return true;
    case OverwriteStep::FolderInTheWay: note(EntryError(name, {PK_ERR, "a folder of that name exists"})); return false;
    case OverwriteStep::KeepAsNewer: m_msg.info("    skipping: " + name + "  (the file there is as new)"); return false;
    case OverwriteStep::Keep: skip(name, "already exists; not overwritten"); return false;
    // Only Ask reaches the replace callback; every other step has returned.
    case OverwriteStep::Ask: break;
    }
    if (m_u.replace) {
        // The callback takes a writable char*, so it gets a NUL-padded copy of at least 32802
        // bytes.
        std::vector<char> buf(name.begin(), name.end());
        buf.resize(std::max<size_t>(buf.size() + 1, 32802), '\0');
        switch (m_u.replace(buf.data())) {
        case IDM_REPLACE_YES: replace = true; break;
        // ALL also sets overwriteAll for the entries that follow; NONE sets skipAll and keeps this
        // file. Without a replace callback the file is kept.
        case IDM_REPLACE_ALL: replace = m_rule.overwriteAll = true; break;
        case IDM_REPLACE_NONE: m_rule.skipAll = true; break;
        default: break;  // no (and answers without a use here): keep the file
        }
    }
    // Kept by choice, so said as information and not counted as a warning.
    if (!replace) m_msg.info("    skipping: " + name + "  (already exists; kept)");
    return replace;
}

void Run::startWorkers() {
    unsigned threads = g_threads.load();
    // An unset count becomes the core count clamped to 1..8; a core count of 0 gives 1.
    if (threads == 0) threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    threads = WorkersWithinDescriptors(threads, DescriptorLimit(), OpenDescriptors());
    // A pool is made only for more than one thread and more than one entry in the archive;
    // otherwise jobs run inline with one set of buffers.
    if (threads > 1 && m_cd.entries.size() > 1) m_workers = std::make_unique<Workers>(m_file, threads);
    else m_buffers = std::make_unique<JobBuffers>();
}

void Run::dispatch(Job job) {
    // Inline, the job's outcome is noted before dispatch returns.
    if (!m_workers) return note(RunJob(m_za.get(), job, *m_buffers));
    m_workers->submit(std::move(job));
    // Here collect is passed false; drain passes true to take what is still pending before a walk
    // ends or stops.
    m_workers->collect(false, [&](const Outcome& r) { note(r); });
}

void Run::drain() {
    if (m_workers) m_workers->collect(true, [&](const Outcome& r) { note(r); });
}

// As Info-ZIP's unzip: each name that matched nothing is named, and the
// result says so unless something worse than a warning happened.
void Run::notMatched() {
    for (size_t i = 0; i < m_include.size(); ++i) {
        if (m_matched[i]) continue;
        m_msg.say(Level::Warning, "caution: filename not matched:  " + m_include[i]);
        // Only an OK or WARN result is raised to PK_FIND; a worse code stays.
        if (m_result <= PK_WARN) m_result = PK_FIND;
    }
}

}  // namespace

// Signed per mille rounded to the nearest, then rounded to percent. uc 1000, c 250: (750000 + 500)
// / 1000 = 750, (750 + 5) / 10 = 75. uc 100, c 150 gives -50. Above two million bytes, dividing by
// uc / 1000 keeps 1000 * difference from overflowing: uc 4000000, c 1000000 gives 3002000 / 4000 =
// 750, so 75.
int32_t CompressionFactor(uint64_t uc, uint64_t c) {
    if (uc == 0) return 0;
    int64_t permille;
    if (uc > 2000000) {
        const uint64_t denom = uc / 1000;
        permille = uc >= c ? int64_t((uc - c + (denom >> 1)) / denom) : -int64_t((c - uc + (denom >> 1)) / denom);
    } else {
        permille = uc >= c ? int64_t((1000 * (uc - c) + (uc >> 1)) / uc) : -int64_t((1000 * (c - uc) + (uc >> 1)) / uc);
    }
    const int64_t percent = (std::llabs(permille) + 5) / 10;
    return int32_t(permille < 0 ? -percent : percent);
}

// Methods 2 to 5 become Reduce1 to Reduce4; 8 and 9 append a letter picked by flag bits 1 and 2.
// An unknown method shows its last three digits: 300 gives "Unk:300", 1234 gives "Unk:234".
std::string MethodName(uint16_t method, uint16_t flags) {
    switch (method) {
    case 0: return "Stored";
    case 1: return "Shrunk";
    case 2: case 3: case 4: case 5: return "Reduce" + std::to_string(method - 1);
    case 6: return "Implode";
    case 7: return "Token";
    case 8: return std::string("Defl:") + "NXFS"[(flags >> 1) & 3];
    case 9: return std::string("Def64") + "NXFS"[(flags >> 1) & 3];
    case 10: return "ImplDCL";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 18: return "IBMTerse";
    case 19: return "IBMLZ77";
    case 93: return "Zstd";
    case 95: return "XZ";
    case 97: return "WavPack";
    case 98: return "PPMd";
    case 99: return "AES";
    default: {
        char b[16];
        std::snprintf(b, sizeof b, "Unk:%03u", method % 1000);
        return b;
    }
    }
}

int32_t Wiz_SingleEntryUnzip(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                             const DCL& options, const USERFUNCTION& callbacks) {
    // An empty archive name returns PK_PARAM before any callback is called.
    if (options.lpszZipFN.empty()) return PK_PARAM;
    Run run(options, callbacks, include, exclude);
    return run.go();
}

void UzpVersion2(UZPVER& v) {
    // snprintf cuts each text to its field and terminates it; the date stays empty.
    std::snprintf(v.betalevel, sizeof v.betalevel, "%s", "libzip");
    std::snprintf(v.date, sizeof v.date, "%s", "");
    unsigned major = 0, minor = 0, patch = 0;
    // Numbers the runtime string does not supply stay 0; each is cut to a byte, and the same
    // values go into both windll and unzip.
    std::sscanf(zip_libzip_version(), "%u.%u.%u", &major, &minor, &patch);
    v.windll[0] = uint8_t(major);
    v.windll[1] = uint8_t(minor);
    v.windll[2] = uint8_t(patch);
    v.unzip[0] = uint8_t(major);
    v.unzip[1] = uint8_t(minor);
    v.unzip[2] = uint8_t(patch);
}

// Read once per walk, so a change affects only walks that start afterwards.
void SetExtractionThreads(unsigned count) { g_threads = count; }

}  // namespace qv::zip
