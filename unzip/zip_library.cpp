#include "unzip/zip_library.h"

#include "unzip/archive_file.h"
#include "unzip/central_directory.h"
#include "unzip/destination.h"
#include "unzip/entry_plan.h"
#include "unzip/extraction.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace qv::zip {
namespace {

std::atomic<unsigned> g_threads{0};

// Messages go through the print callback, filtered by the quiet level.
class Messenger {
public:
    Messenger(PrintFn print, int32_t quiet) : m_print(print), m_quiet(quiet) {}
    void info(const std::string& s) const { emit(s, 0); }      // per-entry lines
    void warning(const std::string& s) const { emit(s, 1); }   // skips, refusals, errors
private:
    void emit(const std::string& s, int32_t level) const {
        if (m_print && m_quiet <= level) m_print(s.c_str(), static_cast<unsigned long>(s.size()));
    }
    PrintFn m_print;
    int32_t m_quiet;
};

bool EqualNames(const std::string& a, const std::string& b, bool caseInsensitive) {
    if (!caseInsensitive) return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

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
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size != e.compressedSize) return false;
        if ((st.valid & ZIP_STAT_SIZE) && st.size != e.uncompressedSize) return false;
    }
    return true;
}

class Run {
public:
    Run(const DCL& o, const USERFUNCTION& u) : m_o(o), m_u(u), m_msg(u.print, o.fQuiet) {}
    int32_t go(const std::vector<std::string>& include, const std::vector<std::string>& exclude);

private:
    void worse(int32_t code) { m_result = std::max(m_result, code); }
    bool selected(const std::string& name, const std::vector<std::string>& include,
                  const std::vector<std::string>& exclude, std::vector<bool>& matched) const;
    bool askPassword(zip_t* za, uint64_t index, const std::string& name, std::string& password);
    void dispatch(Job job);
    void skip(const std::string& name, const std::string& why) {
        m_msg.warning("    skipping: " + name + "  (" + why + ")");
        worse(PK_WARN);
    }
    bool decideOverwrite(const std::string& name, OverwriteStep step, bool& replace);
    void extractFile(zip_t* za, size_t index, const RawEntry& e, const std::string& name, EntryPlan& plan);
    // As Info-ZIP's unzip: each name that matched nothing is named, and the
    // result says so unless something worse than a warning happened.
    void notMatched(const std::vector<std::string>& include, const std::vector<bool>& matched) {
        for (size_t i = 0; i < include.size(); ++i) {
            if (matched[i]) continue;
            m_msg.warning("caution: filename not matched:  " + include[i]);
            if (m_result <= PK_WARN) m_result = PK_FIND;
        }
    }
    void report(const JobResult& r) {
        if (!r.message.empty()) (r.code == PK_OK ? m_msg.info(r.message) : m_msg.warning(r.message));
        worse(r.code);
    }

    const DCL& m_o;
    const USERFUNCTION& m_u;
    Messenger m_msg;
    int32_t m_result = PK_OK;
    std::string m_goodPassword;
    std::unique_ptr<Workers> m_workers;
    zip_t* m_inline = nullptr;  // single-threaded: jobs run on the calling thread
    std::unique_ptr<JobBuffers> m_buffers;
    Destination m_dest;
    OverwriteRule m_rule;
};

bool Run::selected(const std::string& name, const std::vector<std::string>& include,
                   const std::vector<std::string>& exclude, std::vector<bool>& matched) const {
    const bool ci = m_o.C_flag == 1;
    for (const std::string& x : exclude)
        if (EqualNames(name, x, ci)) return false;
    if (include.empty()) return true;
    bool any = false;
    for (size_t i = 0; i < include.size(); ++i) {
        if (EqualNames(name, include[i], ci)) {
            matched[i] = true;
            any = true;
        }
    }
    return any;
}

bool Run::askPassword(zip_t* za, uint64_t index, const std::string& name, std::string& password) {
    std::string candidate = m_goodPassword;
    for (int attempt = 0; attempt < 3;) {
        if (candidate.empty()) {
            if (!m_u.password) return false;
            char buffer[256] = {};
            if (m_u.password(buffer, int(sizeof buffer) - 1, "Enter password for: ", name.c_str()) != 0) return false;
            candidate.assign(buffer, strnlen(buffer, sizeof buffer));
            if (candidate.empty()) return false;
            ++attempt;
        }
        zip_file_t* f = zip_fopen_index_encrypted(za, index, 0, candidate.c_str());
        if (f) {
            zip_fclose(f);
            m_goodPassword = password = candidate;
            return true;
        }
        if (zip_error_code_zip(zip_get_error(za)) != ZIP_ER_WRONGPASSWD) {
            password = candidate;  // another failure: the job reports it
            return true;
        }
        m_msg.warning("   incorrect password for " + name);
        zip_error_clear(za);
        candidate.clear();
    }
    return false;
}

void Run::dispatch(Job job) {
    if (m_workers) {
        m_workers->submit(std::move(job));
        m_workers->collect(false, [&](const JobResult& r) { report(r); });
    } else {
        report(RunJob(m_inline, job, *m_buffers));
    }
}

// Whether to write over what is there; false when the entry is not written (said why).
bool Run::decideOverwrite(const std::string& name, OverwriteStep step, bool& replace) {
    replace = false;
    switch (step) {
    case OverwriteStep::Write: return true;
    case OverwriteStep::Replace: replace = true; return true;
    case OverwriteStep::FolderInTheWay:
        m_msg.warning("  error:  " + name + ": a folder of that name exists");
        worse(PK_ERR);
        return false;
    case OverwriteStep::KeepAsNewer:
        m_msg.info("    skipping: " + name + "  (the file there is as new)");
        return false;
    case OverwriteStep::Keep:
        skip(name, "already exists; not overwritten");
        return false;
    case OverwriteStep::Ask: break;
    }
    if (!m_u.replace) {
        m_msg.info("    skipping: " + name + "  (already exists; kept)");
        return false;
    }
    std::vector<char> buf(name.begin(), name.end());
    buf.resize(std::max<size_t>(buf.size() + 1, 32802), '\0');
    switch (m_u.replace(buf.data())) {
    case IDM_REPLACE_YES: replace = true; break;
    case IDM_REPLACE_ALL: replace = m_rule.overwriteAll = true; break;
    case IDM_REPLACE_NONE: m_rule.skipAll = true; break;
    default: break;  // no (and answers without a use here): keep the file
    }
    if (!replace) m_msg.info("    skipping: " + name + "  (already exists; kept)");
    return replace;
}

void Run::extractFile(zip_t* za, size_t index, const RawEntry& e, const std::string& name, EntryPlan& plan) {
    std::string err;
    const std::string leaf = plan.parts.back();
    plan.parts.pop_back();
    const int dirFd = m_dest.folder(plan.parts, err);
    if (dirFd < 0) {
        m_msg.warning("  error:  " + plan.display + ": " + err);
        worse(PK_ERR);
        return;
    }
    const int64_t entryTime = EntryTime(e);
    int64_t thereTime = 0;
    const OnDisk there = Destination::existing(dirFd, leaf, &thereTime);
    bool replace = false;
    if (!decideOverwrite(plan.display, DecideOverwrite(there, thereTime, entryTime, m_rule), replace)) return;
    Job job;
    job.index = index;
    job.leaf = leaf;
    job.display = plan.display;
    job.replace = replace;
    job.mode = m_dest.fileMode(e.unixMode());
    job.mtime = entryTime;
    job.convertText = m_o.naflag && e.isText();
    job.declared = e.uncompressedSize;
    if (e.encrypted() && !askPassword(za, index, name, job.password)) {
        m_msg.warning("    skipping: " + name + "  incorrect password");
        worse(PK_WARN);
        return;
    }
    job.dirFd = Destination::keep(dirFd, err);  // the job keeps its folder; the lent one may close
    if (job.dirFd < 0) {
        m_msg.warning("  error:  " + plan.display + ": " + err);
        worse(PK_DISK);
        return;
    }
    m_msg.info((e.method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + plan.display);
    dispatch(std::move(job));
}

int32_t Run::go(const std::vector<std::string>& include, const std::vector<std::string>& exclude) {
    ArchiveFile file;
    std::string err;
    if (!file.open(m_o.lpszZipFN, err)) {
        m_msg.warning("cannot find or open " + m_o.lpszZipFN + ": " + err);
        return PK_NOZIP;
    }
    CentralDirectory cd;
    const CdResult cdr = ReadCentralDirectory(file, cd);
    if (cdr.error != CdError::None) {
        m_msg.warning("error: " + m_o.lpszZipFN + ": " + cdr.message);
        return cdr.error == CdError::NotZip ? PK_NOZIP : PK_BADERR;
    }
    // libzip's consistency check refuses everyday archives (data descriptors,
    // as streaming writers make them); our walk checks what it checked that
    // matters: bounds, local headers, overlaps. Both readings must agree.
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_t* za = OpenArchive(file, ZIP_RDONLY, &zerr);
    if (!za) {
        const int code = zip_error_code_zip(&zerr);
        m_msg.warning("error: " + m_o.lpszZipFN + ": " + zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return code == ZIP_ER_NOZIP ? PK_NOZIP : PK_BADERR;
    }
    zip_error_fini(&zerr);
    std::unique_ptr<zip_t, void (*)(zip_t*)> closer(za, zip_discard);
    if (!SameReading(za, cd)) {
        m_msg.warning("error: " + m_o.lpszZipFN + ": central directory is inconsistent (ambiguous archive)");
        return PK_BADERR;
    }

    std::vector<bool> matched(include.size(), false);
    std::vector<std::string> names(cd.entries.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const char* n = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
        names[i] = n ? n : "";
    }

    if (m_o.nvflag) {
        for (size_t i = 0; i < names.size(); ++i) {
            const RawEntry& e = cd.entries[i];
            if (!selected(names[i], include, exclude, matched)) continue;
            if (m_u.SendApplicationMessage)
                m_u.SendApplicationMessage(e.uncompressedSize, e.compressedSize,
                                           CompressionFactor(e.uncompressedSize, e.compressedSize),
                                           (e.dosDate >> 5) & 15, e.dosDate & 31, 1980 + (e.dosDate >> 9),
                                           e.dosTime >> 11, (e.dosTime >> 5) & 63, ' ', names[i].c_str(),
                                           MethodName(e.method, e.flags).c_str(), e.crc, e.encrypted() ? 'E' : ' ');
        }
        notMatched(include, matched);
        return m_result;
    }

    const bool test = m_o.ntflag != 0;
    if (!test && !m_dest.open(m_o.lpszExtractDir, err)) {
        m_msg.warning("error: " + err);
        return PK_DISK;
    }
    m_msg.info("Archive:  " + m_o.lpszZipFN);

    unsigned threads = g_threads.load();
    if (threads == 0) threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    threads = WorkersWithinDescriptors(threads, DescriptorLimit(), OpenDescriptors());
    if (threads > 1 && cd.entries.size() > 1) {
        m_workers = std::make_unique<Workers>(file, threads);
    } else {
        m_inline = za;
        m_buffers = std::make_unique<JobBuffers>();
    }
    auto drain = [&] {
        if (m_workers) m_workers->collect(true, [&](const JobResult& r) { report(r); });
    };

    m_rule = {m_o.ExtractOnlyNewer != 0, m_o.noflag != 0, false, m_o.PromptToOverwrite != 0};
    const PlanOptions planOptions{m_o.ndflag != 0, m_o.SpaceToUnderscore != 0};
    ClaimedNames claimed;
    for (size_t i = 0; i < cd.entries.size(); ++i) {
        const RawEntry& e = cd.entries[i];
        const std::string& name = names[i];
        if (!selected(name, include, exclude, matched)) continue;
        if (m_u.ServCallBk && m_u.ServCallBk(name.c_str(), static_cast<unsigned long>(e.uncompressedSize)) == 1) {
            m_msg.warning("extraction stopped at " + name);
            drain();
            worse(IZ_CTRLC);
            break;
        }
        EntryPlan plan = PlanEntry(e.rawName, name, e.unixMode(), planOptions);
        if (!plan.warning.empty()) {
            m_msg.warning(plan.warning);
            worse(PK_WARN);
        }
        if (plan.action == EntryPlan::Action::Skip) {
            if (!plan.reason.empty()) skip(name, plan.reason);
            continue;
        }
        if (test) {
            if (plan.action == EntryPlan::Action::Folder) continue;
            Job job;
            job.index = i;
            job.display = plan.display;
            job.test = true;
            job.declared = e.uncompressedSize;
            if (e.encrypted() && !askPassword(za, i, name, job.password)) {
                m_msg.warning("    skipping: " + name + "  incorrect password");
                worse(PK_WARN);
                continue;
            }
            dispatch(std::move(job));
            continue;
        }
        if (const std::string taken = claimed.claim(plan); !taken.empty()) {
            skip(name, taken);
            continue;
        }
        if (plan.action == EntryPlan::Action::Folder) {
            if (m_dest.folder(plan.parts, err) < 0) {
                m_msg.warning("  error:  " + err);
                worse(PK_ERR);
                continue;
            }
            m_msg.info("   creating: " + plan.display + "/");
            m_dest.setFolderAttributesLater(plan.parts, m_dest.folderMode(e.unixMode()), EntryTime(e));
            continue;
        }
        extractFile(za, i, e, name, plan);
    }
    drain();
    m_workers.reset();
    if (!test) m_dest.finish();
    notMatched(include, matched);
    if (test && m_result == PK_OK) m_msg.info("No errors detected in compressed data of " + m_o.lpszZipFN + ".");
    return m_result;
}

}  // namespace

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
    if (options.lpszZipFN.empty()) return PK_PARAM;
    Run run(options, callbacks);
    return run.go(include, exclude);
}

void UzpVersion2(UZPVER& v) {
    std::snprintf(v.betalevel, sizeof v.betalevel, "%s", "libzip");
    std::snprintf(v.date, sizeof v.date, "%s", "");
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(zip_libzip_version(), "%u.%u.%u", &major, &minor, &patch);
    v.windll[0] = uint8_t(major);
    v.windll[1] = uint8_t(minor);
    v.windll[2] = uint8_t(patch);
    v.unzip[0] = uint8_t(major);
    v.unzip[1] = uint8_t(minor);
    v.unzip[2] = uint8_t(patch);
}

void SetExtractionThreads(unsigned count) { g_threads = count; }

}  // namespace qv::zip
