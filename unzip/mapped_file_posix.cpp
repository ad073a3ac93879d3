/*
 * Maps an archive read-only into memory with mmap after checking that the path is a regular file;
 * the destructor unmaps it.
 */
#include "unzip/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::zip {

MappedFile::~MappedFile() {
    if (m_data && m_size) ::munmap(const_cast<uint8_t*>(m_data), m_size);
}

bool MappedFile::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed, so the message is "not a regular file".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return false;
    }
    m_size = size_t(st.st_size);
    // An empty file is not mapped: open succeeds with data null and size 0.
    if (m_size > 0) {
        void* p = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error = std::strerror(errno);
            ::close(fd);
            // Resetting the size keeps the destructor from unmapping anything.
            m_size = 0;
            return false;
        }
        ::madvise(p, m_size, MADV_WILLNEED);
        m_data = static_cast<const uint8_t*>(p);
    }
    ::close(fd);
    return true;
}

}  // namespace qv::zip
