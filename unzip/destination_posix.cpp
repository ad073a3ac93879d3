#include "unzip/destination.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::zip {
namespace {

uint32_t ReadUmask() {
    // /proc avoids the process-wide umask(0) dance while other threads create files.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned m = 0;
            if (std::sscanf(line, "Umask: %o", &m) == 1) {
                std::fclose(f);
                return m;
            }
        }
        std::fclose(f);
    }
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

void SetTimes(int fd, int64_t mtime) {
    if (mtime <= 0) return;
    struct timespec ts[2];
    ts[0].tv_sec = time_t(mtime);
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    ::futimens(fd, ts);
}

std::atomic<uint64_t> g_counter{0};

}  // namespace

Destination::~Destination() {
    for (auto& [path, fd] : m_open) ::close(fd);
    if (m_root >= 0) ::close(m_root);
}

Outcome Destination::open(const std::string& folder) {
    m_umask = ReadUmask();
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::error_code ec;
    std::filesystem::create_directories(where, ec);  // the caller's own path: links there are the caller's choice
    m_root = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0) return {PK_DISK, "cannot create or open folder " + where + ": " + std::strerror(errno)};
    return {};
}

Outcome Destination::folder(const std::vector<std::string>& components, int& result) {
    // Start from the deepest folder still open on the way, else from the destination.
    // The path is joined once: deep names cost their length, not its square.
    std::string whole;
    for (const std::string& c : components) whole += (whole.empty() ? "" : "/") + c;
    int fd = m_root;
    size_t done = 0;
    std::string rel;
    for (const auto& [path, open] : m_open) {
        const bool onTheWay = path.size() <= whole.size() && whole.compare(0, path.size(), path) == 0 &&
                              (path.size() == whole.size() || whole[path.size()] == '/');
        if (onTheWay && path.size() > rel.size()) {
            fd = open, rel = path;
            done = size_t(std::count(path.begin(), path.end(), '/')) + 1;
        }
    }
    int owned = -1;  // a folder opened on the way, not yet kept
    for (size_t i = done; i < components.size(); ++i) {
        const std::string& c = components[i];
        rel += rel.empty() ? c : "/" + c;
        if (::mkdirat(fd, c.c_str(), 0777) != 0 && errno != EEXIST) {
            const int e = errno;
            if (owned >= 0) ::close(owned);
            return {PK_ERR, "cannot create folder " + rel + ": " + std::strerror(e)};
        }
        const int sub = ::openat(fd, c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int e = errno;
        if (owned >= 0) ::close(owned);
        if (sub < 0) {
            struct stat st {};
            const bool link = e == ELOOP || (::fstatat(fd, c.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
            return {PK_ERR, link ? "folder " + rel + " is a symbolic link; not followed"
                            : e == ENOTDIR ? rel + " exists and is not a folder"
                                           : "cannot open folder " + rel + ": " + std::strerror(e)};
        }
        fd = owned = sub;
    }
    if (owned >= 0) {  // keep the last one: its neighbours come next
        if (m_open.size() >= kOpenFolders) {
            ::close(m_open.front().second);
            m_open.erase(m_open.begin());
        }
        m_open.emplace_back(rel, owned);
    }
    result = fd;
    return {};
}

Outcome Destination::keep(int dirFd, int& kept) {
    kept = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return {PK_DISK, std::strerror(errno)};
    return {};
}

void Destination::release(int dirFd) {
    if (dirFd >= 0) ::close(dirFd);
}

OnDisk Destination::existing(int dirFd, const std::string& leaf, int64_t* mtime) {
    struct stat st {};
    if (::fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return OnDisk::Missing;
    if (mtime) *mtime = int64_t(st.st_mtime);
    if (S_ISREG(st.st_mode)) return OnDisk::File;
    if (S_ISDIR(st.st_mode)) return OnDisk::Folder;
    return OnDisk::Other;
}

uint32_t Destination::fileMode(uint32_t archiveMode) const {
    const uint32_t bits = (archiveMode & 0777) ? (archiveMode & 0777) : 0644;
    return bits & ~m_umask;
}

uint32_t Destination::folderMode(uint32_t archiveMode) const {
    const uint32_t bits = (archiveMode & 0777) ? (archiveMode & 0777) : 0755;
    return (bits | S_IRWXU) & ~m_umask;  // a folder its owner cannot enter is of no use
}

void Destination::setFolderAttributesLater(const std::vector<std::string>& components, uint32_t mode, int64_t mtime) {
    std::string path;  // one string, not a vector of small ones: a deep folder costs its length
    for (const std::string& c : components) path += (path.empty() ? "" : "/") + c;
    m_pending.push_back({std::move(path), mode, mtime});
}

void Destination::finish() {
    // Deepest first is the reverse of creation order. Each folder is found
    // again by name, never through a link.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        std::vector<std::string> components;
        for (size_t pos = 0; pos <= it->path.size();) {
            const size_t end = std::min(it->path.find('/', pos), it->path.size());
            components.push_back(it->path.substr(pos, end - pos));
            pos = end + 1;
        }
        int fd = -1;
        if (!folder(components, fd).ok()) continue;
        ::fchmod(fd, mode_t(it->mode));
        SetTimes(fd, it->mtime);
    }
    m_pending.clear();
}

OutputFile::~OutputFile() { abandon(); }

Outcome OutputFile::create() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".qvunzip-%016llx-%llu", static_cast<unsigned long long>(rng()),
                      static_cast<unsigned long long>(g_counter++));
        m_fd = ::openat(m_dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            m_tmp = name;
            return {};
        }
        if (errno != EEXIST) break;
    }
    return {PK_DISK, std::string("cannot create file: ") + std::strerror(errno)};
}

Outcome OutputFile::write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {PK_DISK, std::string("write error: ") + std::strerror(errno)};
        }
        data += n;
        size -= size_t(n);
    }
    return {};
}

Outcome OutputFile::commit(const std::string& leaf, bool replace, uint32_t mode, int64_t mtime) {
    if (::fchmod(m_fd, mode_t(mode)) != 0)
        return {PK_ERR, std::string("cannot set permissions: ") + std::strerror(errno)};
    SetTimes(m_fd, mtime);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return {PK_ERR, std::string("write error: ") + std::strerror(errno)};
    }
    m_fd = -1;
    const int r = replace ? ::renameat(m_dir, m_tmp.c_str(), m_dir, leaf.c_str())
                          : ::renameat2(m_dir, m_tmp.c_str(), m_dir, leaf.c_str(), RENAME_NOREPLACE);
    if (r != 0)
        return {PK_ERR, errno == EEXIST ? std::string("file exists")
                                        : "cannot create " + leaf + ": " + std::strerror(errno)};
    m_tmp.clear();
    return {};
}

void OutputFile::abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tmp.empty()) {
        ::unlinkat(m_dir, m_tmp.c_str(), 0);
        m_tmp.clear();
    }
}

}  // namespace qv::zip
