#pragma once
// The extraction jobs: one entry read to its end (so libzip checks its CRC)
// and written under a temporary name, then renamed into place. Jobs run on
// worker threads, each with its own libzip handle over the shared archive;
// results come back in job order.
#include "unzip/archive_file.h"
#include "unzip/outcome.h"

#include <zip.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::zip {

// A libzip handle reading the archive through pread; flags as for zip_open.
zip_t* OpenArchive(const ArchiveFile& file, int flags, zip_error_t* error);

struct Job {
    uint64_t index = 0;
    int dirFd = -1;  // owned by the job: closed when it is done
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

// Buffers one thread reuses from job to job.
struct JobBuffers {
    std::vector<char> data, converted;
    JobBuffers();
};

// The job's outcome: its failure, or for a test its "OK" line.
Outcome RunJob(zip_t* za, Job& job, JobBuffers& buffers);

// How many workers the descriptors left allow, at least one: each costs four
// (its job's folder and output file while it runs, the folders of the two
// jobs queued for it), after a reserve for the destination's open folders, a
// folder walk and the caller. limit 0 means no limit.
unsigned WorkersWithinDescriptors(unsigned wanted, uint64_t limit, uint64_t open);
// The soft limit on open descriptors (0: none) and how many are open now.
uint64_t DescriptorLimit();
uint64_t OpenDescriptors();

class Workers {
public:
    Workers(const ArchiveFile& file, unsigned count);
    ~Workers();
    // Waits while the queue is full, so that the descriptors the jobs hold stay few.
    void submit(Job job);
    // Hands finished results over in order; with wait, until every job is done.
    template <class F>
    void collect(bool wait, F&& handle) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            while (m_reported < m_submitted && m_done[m_reported - m_base]) {
                Outcome res = std::move(m_results.front());
                m_results.pop_front();
                m_done.pop_front();
                ++m_base;
                ++m_reported;
                lock.unlock();
                handle(res);
                lock.lock();
            }
            if (!wait || m_reported == m_submitted) return;
            m_finished.wait(lock);
        }
    }

private:
    void loop();

    const ArchiveFile& m_file;
    size_t m_limit;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<std::pair<size_t, Job>> m_queue;
    std::deque<Outcome> m_results;  // from m_base on
    std::deque<bool> m_done;
    size_t m_submitted = 0, m_reported = 0, m_base = 0;
    bool m_stop = false;
};

}  // namespace qv::zip
