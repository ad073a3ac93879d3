#include "unzip/archive_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::zip {

ArchiveFile::~ArchiveFile() {
    if (m_fd >= 0) ::close(m_fd);
}

Outcome ArchiveFile::open(const std::string& path) {
    // Non-blocking, so that a named pipe without a writer (or a device) is
    // refused by its type instead of hanging here; nothing is read before that.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) return {PK_NOZIP, std::strerror(errno)};
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return {PK_NOZIP, S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file"};
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_size = uint64_t(st.st_size);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return {};
}

int64_t ArchiveFile::readSome(uint64_t offset, void* out, size_t n) const {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(m_fd, static_cast<char*>(out) + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;  // the end of the file, which may have moved since it was opened
        done += size_t(r);
    }
    return int64_t(done);
}

std::vector<uint8_t> ArchiveFile::readBlock(uint64_t offset, size_t n, bool& ok) const {
    std::vector<uint8_t> block(n);
    ok = offset <= m_size && n <= m_size - offset && read(offset, block.data(), n);
    return block;
}

}  // namespace qv::zip
