#include "unzip/cunzip.h"

#include "unzip/munzip.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv {

const cUnzip::Entry& cUnzip::at(int32_t lIndex) const {
    if (lIndex < 1 || lIndex > FileCount()) throw UnzipError(9, "Subscript out of range", mUnzip::ErrorSource());
    return m_entries[size_t(lIndex - 1)];
}

cUnzip::Entry& cUnzip::at(int32_t lIndex) {
    return const_cast<Entry&>(static_cast<const cUnzip*>(this)->at(lIndex));
}

int32_t cUnzip::FilePackedSize(int32_t lIndex) const {
    const Entry& e = at(lIndex);
    const int64_t product = int64_t(e.ratio) * int64_t(e.size);
    if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min())
        throw UnzipError(6, "Overflow", mUnzip::ErrorSource());
    return int32_t(product / 100);
}

void cUnzip::ZipFile(const std::string& sFIle) {
    m_zipFile = sFIle;
    m_entries.clear();
}

std::string cUnzip::ArchivePath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    std::string p = folder + "/" + name;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

void cUnzip::Directory() {
    m_dcl.lpszZipFN = m_zipFile;
    m_dcl.lpszExtractDir.clear();
    m_dcl.nvflag = 1;
    m_lastResult = mUnzip::RunUnzipLibrary(*this, m_dcl, 0, {}, 0, {});
}

bool cUnzip::Unzip() {
    if (m_zipFile.empty()) return false;
    std::vector<std::string> include;
    for (const Entry& e : m_entries)
        if (e.selected) include.push_back(ArchivePath(e.folder, e.fileName));
    if (!m_entries.empty() && include.empty()) return nothingToExtract();  // never "all"
    if (include.size() == m_entries.size()) include.clear();  // every entry selected: no names means all
    return run(include);
}

bool cUnzip::unzipNamed(const std::vector<std::string>& names) {
    if (m_zipFile.empty()) return false;
    if (names.empty()) return nothingToExtract();
    return run(names);
}

bool cUnzip::nothingToExtract() {
    m_lastResult = zip::PK_FIND;
    return true;
}

bool cUnzip::run(const std::vector<std::string>& include) {
    // The library's count is 32 bits wide: the one bound on the names.
    if (include.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw UnzipError(9, "Subscript out of range", mUnzip::ErrorSource());
    m_dcl.lpszZipFN = m_zipFile;
    m_dcl.nvflag = 0;
    m_dcl.lpszExtractDir = m_folder;
    m_lastResult = mUnzip::RunUnzipLibrary(*this, m_dcl, int32_t(include.size()), include, 0, {});
    return m_lastResult != 0;
}

void cUnzip::GetVersion(int32_t& lMajor, int32_t& lMinor, int32_t& lRevision, double& /*dDate*/,
                        std::string& sExtraInfo) {
    zip::UZPVER v;
    v.structlen = 64;
    std::memset(v.betalevel, ' ', 9);
    std::memset(v.date, ' ', 19);
    std::memset(v.zlib_version, ' ', 9);
    zip::UzpVersion2(v);
    const std::string beta(v.betalevel, sizeof v.betalevel);
    const size_t nul = beta.find('\0');
    if (nul != std::string::npos && nul >= 1) {
        sExtraInfo = beta.substr(0, nul);
        sExtraInfo.resize(10, ' ');
    } else {
        sExtraInfo = beta;
    }
    lMajor = v.windll[0];
    lMinor = v.windll[1];
    lRevision = v.windll[2];
}

void cUnzip::AddListingEntry(const std::string& fileName, const std::string& folder, double date, int32_t size,
                             uint32_t crc, bool encrypted, int32_t ratio, const std::string& method) {
    if (fileName.empty() || fileName == std::string(1, '\0')) return;  // folder entries
    m_entries.push_back(Entry{fileName, folder, size, ratio, method, date, crc, encrypted, true});
}

void cUnzip::RaiseOverwritePrompt(const std::string& name, int32_t& answer) {
    if (OverwritePrompt) OverwritePrompt(name, answer);
}

void cUnzip::RaiseProgress(const std::string& text) {
    if (Progress) Progress(1, text);
}

void cUnzip::RaiseMessage(zip::Level level, const std::string& text) {
    if (Message) Message(level, text);
}

void cUnzip::RaiseCancel(const std::string& text, bool& cancel) {
    if (Cancel) Cancel(text, cancel);
}

void cUnzip::RaisePasswordRequest(std::string& password, bool& cancel) {
    if (PasswordRequest) PasswordRequest(password, cancel);
}

}  // namespace qv
