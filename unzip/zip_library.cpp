#include "unzip/zip_library.h"

#include "unzip/central_directory.h"
#include "unzip/destination.h"
#include "unzip/mapped_file.h"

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

constexpr size_t kMaxComponent = 255;
constexpr size_t kMaxPath = 4096;
constexpr size_t kBufferSize = 1 << 20;

constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeDir = 0040000;
constexpr uint32_t kTypeFile = 0100000;
constexpr uint32_t kTypeLink = 0120000;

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

struct CheckedName {
    bool ok = false;
    bool isDir = false;
    std::vector<std::string> parts;
    std::string warning;
    std::string reason;
};

// Names are checked, never silently rewritten into something else: "../"
// components and a leading "/" are dropped (with a warning), anything else
// that could escape, collide or mislead is refused.
CheckedName CheckName(const std::string& raw, const std::string& name) {
    CheckedName c;
    if (raw.find('\0') != std::string::npos) {
        c.reason = "name holds a NUL byte";
        return c;
    }
    // Both forms: libzip maps CP437 control bytes to printable characters.
    for (unsigned char ch : raw + name) {
        if (ch < 0x20 || ch == 0x7f) {
            c.reason = "name holds a control character";
            return c;
        }
    }
    c.isDir = !name.empty() && name.back() == '/';
    size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    if (start > 0) c.warning = "warning:  stripped the leading \"/\" from " + name;
    bool dotdot = false;
    size_t total = 0;
    for (size_t pos = start; pos <= name.size();) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            dotdot = true;
            continue;
        }
        if (part.size() > kMaxComponent) {
            c.reason = "name component longer than 255 bytes";
            return c;
        }
        total += part.size() + 1;
        c.parts.push_back(std::move(part));
    }
    if (dotdot) c.warning = "warning:  skipped \"../\" path component(s) in " + name;
    if (c.parts.empty()) {
        c.reason = "empty name";
        return c;
    }
    if (total > kMaxPath) {
        c.reason = "path longer than 4096 bytes";
        return c;
    }
    c.ok = true;
    return c;
}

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

// CR LF becomes LF in entries marked as text; a CR at a buffer's end waits for the next.
class LineEndConverter {
public:
    size_t convert(const char* in, size_t n, char* out) {
        size_t o = 0;
        for (size_t i = 0; i < n; ++i) {
            const char ch = in[i];
            if (m_pendingCr) {
                m_pendingCr = false;
                if (ch != '\n') out[o++] = '\r';
            }
            if (ch == '\r') {
                m_pendingCr = true;
                continue;
            }
            out[o++] = ch;
        }
        return o;
    }
    size_t flush(char* out) {
        if (!m_pendingCr) return 0;
        m_pendingCr = false;
        out[0] = '\r';
        return 1;
    }

private:
    bool m_pendingCr = false;
};

struct Job {
    uint64_t index = 0;
    int dirFd = -1;
    std::string leaf;
    std::string display;
    bool replace = false;
    uint32_t mode = 0;
    int64_t mtime = 0;
    bool convertText = false;
    bool test = false;
    std::string password;
    uint64_t declared = 0;
};

struct JobResult {
    int32_t code = PK_OK;
    std::string message;
};

// Opens libzip over the mapped archive, without copying it.
zip_t* OpenArchive(const MappedFile& map, int flags, zip_error_t* error) {
    zip_source_t* src = zip_source_buffer_create(map.data(), map.size(), 0, error);
    if (!src) return nullptr;
    zip_t* za = zip_open_from_source(src, flags, error);
    if (!za) zip_source_free(src);
    return za;
}

// Reads one entry to its end (so libzip checks its CRC), stopping one byte
// past the declared size, and writes it under a temporary name.
JobResult RunJob(zip_t* za, const Job& job, std::vector<char>& buffer, std::vector<char>& converted) {
    JobResult r;
    zip_file_t* zf = job.password.empty() ? zip_fopen_index(za, job.index, 0)
                                          : zip_fopen_index_encrypted(za, job.index, 0, job.password.c_str());
    if (!zf) {
        r.code = PK_ERR;
        r.message = "  error:  " + job.display + ": " + zip_strerror(za);
        return r;
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(zf, zip_fclose);
    std::unique_ptr<OutputFile> out;
    std::string err;
    if (!job.test) {
        out = std::make_unique<OutputFile>(job.dirFd);
        if (!out->create(err)) {
            r.code = PK_DISK;
            r.message = "  error:  cannot create " + job.display + ": " + err;
            return r;
        }
    }
    LineEndConverter lec;
    uint64_t total = 0;
    for (;;) {
        const uint64_t want = std::min<uint64_t>(buffer.size(), job.declared + 1 - total);
        const zip_int64_t n = zip_fread(zf, buffer.data(), want);
        if (n < 0) {
            r.code = PK_ERR;
            r.message = "  error:  " + job.display + ": " + zip_file_strerror(zf);
            return r;
        }
        if (n == 0) break;
        total += uint64_t(n);
        if (total > job.declared) break;
        if (out) {
            const char* data = buffer.data();
            size_t len = size_t(n);
            if (job.convertText) {
                len = lec.convert(buffer.data(), len, converted.data());
                data = converted.data();
            }
            if (!out->write(data, len, err)) {
                r.code = PK_DISK;
                r.message = "  error:  " + job.display + ": " + err;
                return r;
            }
        }
    }
    if (total != job.declared) {
        r.code = PK_ERR;
        r.message = "  error:  " + job.display + ": size mismatch: declared " + std::to_string(job.declared) +
                    " bytes, data holds " + (total > job.declared ? "more" : std::to_string(total));
        return r;
    }
    if (job.test) {
        r.message = "    testing: " + job.display + "   OK";
        return r;
    }
    if (job.convertText) {
        const size_t tail = lec.flush(converted.data());
        if (tail && !out->write(converted.data(), tail, err)) {
            r.code = PK_DISK;
            r.message = "  error:  " + job.display + ": " + err;
            return r;
        }
    }
    if (!out->commit(job.leaf, job.replace, job.mode, job.mtime, err)) {
        r.code = PK_ERR;
        r.message = "  error:  " + job.display + ": " + err;
        return r;
    }
    return r;
}

// Runs jobs on worker threads, each with its own libzip handle over the same
// map; results are handed back to the calling thread in job order.
class Workers {
public:
    Workers(const MappedFile& map, unsigned count) : m_map(map) {
        for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { loop(); });
    }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    void submit(Job job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({m_submitted++, std::move(job)});
        m_results.emplace_back();
        m_done.push_back(false);
        m_wake.notify_one();
    }
    // Hands finished results over in order; with wait, until every job is done.
    template <class F>
    void collect(bool wait, F&& handle) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            while (m_reported < m_submitted && m_done[m_reported]) {
                JobResult res = std::move(m_results[m_reported++]);
                lock.unlock();
                handle(res);
                lock.lock();
            }
            if (!wait || m_reported == m_submitted) return;
            m_finished.wait(lock);
        }
    }

private:
    void loop() {
        zip_error_t error;
        zip_error_init(&error);
        zip_t* za = OpenArchive(m_map, ZIP_RDONLY, &error);
        zip_error_fini(&error);
        std::vector<char> buffer(kBufferSize), converted(kBufferSize);
        for (;;) {
            std::pair<size_t, Job> item;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty()) break;
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
            JobResult res;
            if (za) {
                res = RunJob(za, item.second, buffer, converted);
            } else {
                res.code = PK_BADERR;
                res.message = "  error:  cannot reopen the archive";
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_results[item.first] = std::move(res);
                m_done[item.first] = true;
            }
            m_finished.notify_all();
        }
        if (za) zip_discard(za);
    }

    const MappedFile& m_map;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<std::pair<size_t, Job>> m_queue;
    std::deque<JobResult> m_results;
    std::deque<bool> m_done;
    size_t m_submitted = 0, m_reported = 0;
    bool m_stop = false;
};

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
    std::vector<char> m_buffer, m_converted;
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
        report(RunJob(m_inline, job, m_buffer, m_converted));
    }
}

int32_t Run::go(const std::vector<std::string>& include, const std::vector<std::string>& exclude) {
    MappedFile map;
    std::string err;
    if (!map.open(m_o.lpszZipFN, err)) {
        m_msg.warning("cannot find or open " + m_o.lpszZipFN + ": " + err);
        return PK_NOZIP;
    }
    CentralDirectory cd;
    const CdResult cdr = ReadCentralDirectory(map.data(), map.size(), cd);
    if (cdr.error != CdError::None) {
        m_msg.warning("error: " + m_o.lpszZipFN + ": " + cdr.message);
        return cdr.error == CdError::NotZip ? PK_NOZIP : PK_BADERR;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_t* za = OpenArchive(map, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        const int code = zip_error_code_zip(&zerr);
        m_msg.warning("error: " + m_o.lpszZipFN + ": " + zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return code == ZIP_ER_NOZIP ? PK_NOZIP : PK_BADERR;
    }
    zip_error_fini(&zerr);
    std::unique_ptr<zip_t, void (*)(zip_t*)> closer(za, zip_discard);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || uint64_t(count) != cd.entries.size()) {
        m_msg.warning("error: " + m_o.lpszZipFN + ": central directory is inconsistent");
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
        return include.empty() || std::find(matched.begin(), matched.end(), true) != matched.end() ? PK_OK : PK_FIND;
    }

    const bool test = m_o.ntflag != 0;
    Destination dest;
    if (!test && !dest.open(m_o.lpszExtractDir, err)) {
        m_msg.warning("error: " + err);
        return PK_DISK;
    }
    m_msg.info("Archive:  " + m_o.lpszZipFN);

    unsigned threads = g_threads.load();
    if (threads == 0) threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (threads > 1 && cd.entries.size() > 1) {
        m_workers = std::make_unique<Workers>(map, threads);
    } else {
        m_inline = za;
        m_buffer.resize(kBufferSize);
        m_converted.resize(kBufferSize);
    }
    auto drain = [&] {
        if (m_workers) m_workers->collect(true, [&](const JobResult& r) { report(r); });
    };

    bool overwriteAll = m_o.noflag != 0, skipAll = false;
    std::set<std::pair<int, std::string>> scheduled;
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
        CheckedName cn = CheckName(e.rawName, name);
        if (!cn.ok) {
            m_msg.warning("    skipping: " + name + "  (" + cn.reason + ")");
            worse(PK_WARN);
            continue;
        }
        if (!cn.warning.empty()) {
            m_msg.warning(cn.warning);
            worse(PK_WARN);
        }
        const uint32_t type = e.unixMode() & kTypeMask;
        const bool isDir = cn.isDir || type == kTypeDir;
        if (!isDir && type != 0 && type != kTypeFile) {
            m_msg.warning("    skipping: " + name + "  (" + (type == kTypeLink ? "symbolic link" : "special file") +
                          " not created)");
            worse(PK_WARN);
            continue;
        }
        if (m_o.SpaceToUnderscore)
            for (auto& p : cn.parts) std::replace(p.begin(), p.end(), ' ', '_');
        if (!m_o.ndflag) {  // flatten: the bare name in the destination
            if (isDir) continue;
            cn.parts.erase(cn.parts.begin(), cn.parts.end() - 1);
        }
        std::string display;
        for (const auto& p : cn.parts) display += (display.empty() ? "" : "/") + p;

        if (test) {
            if (isDir) continue;
            Job job;
            job.index = i;
            job.display = display;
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

        if (isDir) {
            const int fd = dest.folder(cn.parts, err);
            if (fd < 0) {
                m_msg.warning("  error:  " + err);
                worse(PK_ERR);
                continue;
            }
            m_msg.info("   creating: " + display + "/");
            dest.setFolderAttributesLater(fd, dest.folderMode(e.unixMode()), EntryTime(e));
            continue;
        }

        const std::string leaf = cn.parts.back();
        cn.parts.pop_back();
        const int dirFd = dest.folder(cn.parts, err);
        if (dirFd < 0) {
            m_msg.warning("  error:  " + display + ": " + err);
            worse(PK_ERR);
            continue;
        }
        if (scheduled.count({dirFd, leaf})) drain();  // a duplicate name: let the earlier one land first
        const int64_t entryTime = EntryTime(e);
        int64_t existingTime = 0;
        const Destination::Kind kind = Destination::existing(dirFd, leaf, &existingTime);
        bool replace = false;
        if (kind == Destination::Kind::Folder) {
            m_msg.warning("  error:  " + display + ": a folder of that name exists");
            worse(PK_ERR);
            continue;
        }
        if (kind != Destination::Kind::Missing) {
            if (m_o.ExtractOnlyNewer) {
                if (existingTime >= entryTime) continue;  // existing file is as new: keep it
                replace = true;
            } else if (overwriteAll) {
                replace = true;
            } else if (skipAll) {
                continue;
            } else if (m_o.PromptToOverwrite && m_u.replace) {
                std::vector<char> buf(name.begin(), name.end());
                buf.resize(std::max<size_t>(buf.size() + 1, 32802), '\0');
                switch (m_u.replace(buf.data())) {
                case IDM_REPLACE_YES: replace = true; break;
                case IDM_REPLACE_ALL: replace = overwriteAll = true; break;
                case IDM_REPLACE_NONE: skipAll = true; break;
                default: break;  // no (and answers without a use here): keep the file
                }
                if (!replace) continue;
            } else {
                continue;  // neither overwrite nor ask: the existing file stays
            }
        }
        Job job;
        job.index = i;
        job.dirFd = dirFd;
        job.leaf = leaf;
        job.display = display;
        job.replace = replace;
        job.mode = dest.fileMode(e.unixMode());
        job.mtime = entryTime;
        job.convertText = m_o.naflag && e.isText();
        job.declared = e.uncompressedSize;
        if (e.encrypted() && !askPassword(za, i, name, job.password)) {
            m_msg.warning("    skipping: " + name + "  incorrect password");
            worse(PK_WARN);
            continue;
        }
        m_msg.info((e.method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + display);
        scheduled.insert({dirFd, leaf});
        dispatch(std::move(job));
    }
    drain();
    m_workers.reset();
    if (!test) dest.finish();
    for (size_t i = 0; i < include.size(); ++i) {
        if (!matched[i]) {
            m_msg.warning("caution: filename not matched:  " + include[i]);
            worse(PK_FIND);
        }
    }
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
