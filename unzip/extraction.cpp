/*
 * Extracts or tests archive entries on a pool of worker threads. OpenArchive gives each thread its
 * own libzip handle over the shared ArchiveFile through a callback source that reads by offset.
 * Workers::submit queues a Job under a sequence number, and loop takes jobs and runs RunJob, which
 * opens the entry, streams it through Copy into an OutputFile and commits it. Results are stored
 * by sequence number so collect can hand them out in submission order. WorkersWithinDescriptors,
 * DescriptorLimit and OpenDescriptors size the pool from the process's descriptor limit.
 */
#include "unzip/extraction.h"

#include "unzip/destination.h"
#include "unzip/zip_library.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>

namespace qv::zip {
namespace {

constexpr size_t kBufferSize = 1 << 20;
constexpr uint64_t kDescriptorsPerWorker = 4;
constexpr uint64_t kDescriptorsReserved = 32;  // 16 open folders, a walk, the root, the caller's own

// A libzip source over the archive: its own offset, the shared descriptor.
struct Source {
    const ArchiveFile* file;
    // Each source keeps its own read position and passes it to readSome, so handles never share a
    // file offset.
    uint64_t offset = 0;
    zip_error_t error;
};

zip_int64_t SourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<Source*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Every open starts again from the archive's first byte.
        s->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // A negative result becomes ZIP_ER_READ carrying errno. The offset only advances by the
        // bytes actually read.
        const int64_t n = s->file->readSome(s->offset, data, size_t(length));
        if (n < 0) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        s->offset += uint64_t(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Only the size is marked valid in the stat.
        st->size = s->file->size();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    // Once the source exists, state is deleted only here.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // Computes the new offset from the request and the archive size. An invalid target sets
        // error and returns -1 without moving.
        const zip_int64_t to = zip_source_seek_compute_offset(s->offset, s->file->size(), data, length, &s->error);
        if (to < 0) return -1;
        s->offset = uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(s->offset);
    case ZIP_SOURCE_SUPPORTS:
        // Lists exactly the commands handled above; any other command ends in ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// CR LF becomes LF in entries marked as text; a CR at a buffer's end waits for the next.
class LineEndConverter {
public:
    size_t convert(const char* in, size_t n, char* out) {
        size_t o = 0;
        for (size_t i = 0; i < n; ++i) {
            const char ch = in[i];
            // A held CR is written only when the byte after it is not LF, so "a\r\nb" gives "a\nb"
            // while "a\rb" stays as it is, even across buffers.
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
    // Emits a CR still held at the entry's end, which no LF can follow any more.
    size_t flush(char* out) {
        if (!m_pendingCr) return 0;
        m_pendingCr = false;
        out[0] = '\r';
        return 1;
    }

private:
    bool m_pendingCr = false;
};

// Reads the entry to its end, stopping one byte past the declared size, into out (when writing).
Outcome Copy(zip_file_t* zf, const Job& job, JobBuffers& b, OutputFile* out) {
    LineEndConverter lec;
    uint64_t total = 0;
    for (;;) {
        // Asks for at most one byte past the declared size, so extra data shows without reading
        // all of it. With declared 10, the first read wants 11. Getting 10 bytes and then a 0 read
        // ends cleanly, while getting 11 stops the loop as oversized.
        const uint64_t want = std::min<uint64_t>(b.data.size(), job.declared + 1 - total);
        const zip_int64_t n = zip_fread(zf, b.data.data(), want);
        if (n < 0) return EntryError(job.display, {PK_ERR, zip_file_strerror(zf)});
        if (n == 0) break;
        total += uint64_t(n);
        // Bytes past the declared size are never written.
        if (total > job.declared) break;
        // With no output, the bytes are read and dropped.
        if (!out) continue;
        const char* data = b.data.data();
        size_t len = size_t(n);
        if (job.convertText) {
            len = lec.convert(data, len, b.converted.data());
            data = b.converted.data();
        }
        if (Outcome w = out->write(data, len); !w.ok()) return EntryError(job.display, w);
    }
    // Too few bytes reports the count found. Too many only says "more", since the rest was not
    // read.
    if (total != job.declared)
        return EntryError(job.display, {PK_ERR, "size mismatch: declared " + std::to_string(job.declared) +
                                                    " bytes, data holds " +
                                                    (total > job.declared ? "more" : std::to_string(total))});
    // The held CR is written only after the size check has passed.
    if (out && job.convertText) {
        const size_t tail = lec.flush(b.converted.data());
        if (Outcome w = out->write(b.converted.data(), tail); !w.ok()) return EntryError(job.display, w);
    }
    return {};
}

}  // namespace

zip_t* OpenArchive(const ArchiveFile& file, int flags, zip_error_t* error) {
    // From here on, state is deleted through ZIP_SOURCE_FREE, except when the source cannot be
    // created at all.
    auto* state = new Source{&file, 0, {}};
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function_create(SourceCallback, state, error);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, flags, error);
    // A failed open leaves the source to the caller, so it is freed here, which also deletes
    // state.
    if (!za) zip_source_free(src);
    return za;
}

unsigned WorkersWithinDescriptors(unsigned wanted, uint64_t limit, uint64_t open) {
    // For example, with limit 1024 and 10 open, used is 42 and room is (1024 - 42) / 4 = 245,
    // clamped to between 1 and wanted, so wanting 8 gives 8. A limit at or below used still gives
    // 1.
    if (limit == 0) return std::max(1u, wanted);
    const uint64_t used = open + kDescriptorsReserved;
    const uint64_t room = limit > used ? (limit - used) / kDescriptorsPerWorker : 0;
    return unsigned(std::clamp<uint64_t>(room, 1, std::max(1u, wanted)));
}

uint64_t DescriptorLimit() {
    rlimit r{};
    // A failed query and an unlimited soft limit both return 0, meaning no limit.
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 0;
    return uint64_t(r.rlim_cur);
}

uint64_t OpenDescriptors() {
    std::error_code ec;
    uint64_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++count;
    if (!ec && count > 0) return count;  // one of them is the listing's own: a margin
    // No /proc: ask the low descriptors one by one.
    count = 0;
    // Only descriptors 0 to 1023 are probed, so higher ones are not counted.
    for (int fd = 0; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}

JobBuffers::JobBuffers() : data(kBufferSize), converted(kBufferSize) {}

Outcome RunJob(zip_t* za, Job& job, JobBuffers& buffers) {
    // Releases the job's folder descriptor and resets it on every return, including when the entry
    // cannot be opened.
    struct ReleaseDir {
        int& fd;
        ~ReleaseDir() {
            Destination::release(fd);
            fd = -1;
        }
    } releaseDir{job.dirFd};
    // An empty password opens the entry unencrypted; any other password is passed to libzip for
    // this entry only.
    zip_file_t* zf = job.password.empty() ? zip_fopen_index(za, job.index, 0)
                                          : zip_fopen_index_encrypted(za, job.index, 0, job.password.c_str());
    if (!zf) return EntryError(job.display, {PK_ERR, zip_strerror(za)});
    // zip_fclose runs on every exit from here, including failures inside Copy.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(zf, zip_fclose);
    if (job.test) {
        Outcome r = Copy(zf, job, buffers, nullptr);
        if (r.ok()) r.text = "    testing: " + job.display + "   OK";
        return r;
    }
    OutputFile out(job.dirFd);  // removed again unless committed
    if (Outcome o = out.create(); !o.ok()) return {o.code, "  error:  cannot create " + job.display + ": " + o.text};
    if (Outcome o = Copy(zf, job, buffers, &out); !o.ok()) return o;
    // The temporary output is committed only after the whole copy passed its size check, with
    // leaf, replace, mode and mtime passed along.
    Outcome o = out.commit(job.leaf, job.replace, job.mode, job.mtime);
    if (!o.ok()) return EntryError(job.display, o);
    return {};
}

// The queue holds at most two jobs per worker, which bounds the folder descriptors that queued
// jobs hold.
Workers::Workers(const ArchiveFile& file, unsigned count) : m_file(file), m_limit(2 * size_t(count)) {
    for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { loop(); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Workers keep taking jobs while any are queued and leave only when the queue is empty, so
        // jobs already submitted still run.
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
    for (auto& [n, job] : m_queue) Destination::release(job.dirFd);
}

void Workers::submit(Job job) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_finished is signalled by workers each time they take a job and each time they finish one.
    m_finished.wait(lock, [&] { return m_queue.size() < m_limit; });
    // The sequence number fixes the result slot. m_results and m_done grow in step, so slot n -
    // m_base belongs to job n.
    m_queue.push_back({m_submitted++, std::move(job)});
    m_results.emplace_back();
    m_done.push_back(false);
    m_wake.notify_one();
}

void Workers::loop() {
    zip_error_t error;
    zip_error_init(&error);
    // Each thread opens its own handle, so libzip state is not shared between threads. If the open
    // fails, every job this thread takes fails with PK_BADERR.
    zip_t* za = OpenArchive(m_file, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    JobBuffers buffers;
    for (;;) {
        std::pair<size_t, Job> item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) break;
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_finished.notify_all();  // room in the queue
        Outcome res = za ? RunJob(za, item.second, buffers) : Outcome{PK_BADERR, "  error:  cannot reopen the archive"};
        // Without a handle RunJob never ran, so the job's folder is released here instead.
        if (!za) Destination::release(item.second.dirFd);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Jobs can finish out of order. Each result lands in its own slot, and collect hands
            // them out only in sequence.
            m_results[item.first - m_base] = std::move(res);
            m_done[item.first - m_base] = true;
        }
        m_finished.notify_all();
    }
    if (za) zip_discard(za);
}

}  // namespace qv::zip
