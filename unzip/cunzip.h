#pragma once
// cUnzip: a reusable object over one ZIP archive. Name the archive and the
// destination, set options, optionally read the listing and deselect entries,
// then extract. Events are callbacks the owner sets; an unset one behaves as
// "no handler". Texts are UTF-8.
#include "unzip/munzip.h"
#include "unzip/zip_library.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class cUnzip : public mUnzip::Events {
public:
    // Events.
    std::function<void(const std::string& sMsg, bool& bCancel)> Cancel;
    std::function<void(const std::string& sFIle, int32_t& eResponse)> OverwritePrompt;
    std::function<void(std::string& sPassword, bool& bCancel)> PasswordRequest;
    std::function<void(int32_t lCount, const std::string& sMsg)> Progress;
    // Every message again with its level, whatever MessageLevel lets Progress
    // show: decide on the level, never on the wording.
    std::function<void(zip::Level level, const std::string& sMsg)> Message;

    bool ExtractOnlyNewer() const { return m_dcl.ExtractOnlyNewer != 0; }
    void ExtractOnlyNewer(bool bState) { m_dcl.ExtractOnlyNewer = bState ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_dcl.SpaceToUnderscore != 0; }
    void SpaceToUnderScore(bool bState) { m_dcl.SpaceToUnderscore = bState ? 1 : 0; }
    bool PromptToOverwrite() const { return m_dcl.PromptToOverwrite != 0; }
    void PromptToOverwrite(bool bState) { m_dcl.PromptToOverwrite = bState ? 1 : 0; }
    int32_t MessageLevel() const { return m_dcl.fQuiet; }
    void MessageLevel(int32_t eLevel) { m_dcl.fQuiet = eLevel; }
    bool TestZip() const { return m_dcl.ntflag != 0; }
    void TestZip(bool bState) { m_dcl.ntflag = bState ? 1 : 0; }
    bool UseFolderNames() const { return m_dcl.ndflag != 0; }
    void UseFolderNames(bool bState) { m_dcl.ndflag = bState ? 1 : 0; }
    bool OverwriteExisting() const { return m_dcl.noflag != 0; }
    void OverwriteExisting(bool bState) { m_dcl.noflag = bState ? 1 : 0; }
    bool ConvertCRToCRLF() const { return m_dcl.naflag != 0; }
    void ConvertCRToCRLF(bool bState) { m_dcl.naflag = bState ? 1 : 0; }
    bool CaseSensitiveFileNames() const { return m_dcl.C_flag != 0; }
    void CaseSensitiveFileNames(bool bState) { m_dcl.C_flag = bState ? 1 : 0; }

    int32_t FileCount() const { return int32_t(m_entries.size()); }
    std::string Filename(int32_t lIndex) const { return at(lIndex).fileName; }
    std::string FileDirectory(int32_t lIndex) const { return at(lIndex).folder; }
    int32_t FileSize(int32_t lIndex) const { return at(lIndex).size; }
    int32_t FilePackedSize(int32_t lIndex) const;
    int32_t FileCompressionRatio(int32_t lIndex) const { return at(lIndex).ratio; }
    double FileDate(int32_t lIndex) const { return at(lIndex).date; }  // OLE Automation date
    uint32_t FileCRC(int32_t lIndex) const { return at(lIndex).crc; }
    std::string FileCompressionMethod(int32_t lIndex) const { return at(lIndex).method; }
    bool FileEncrypted(int32_t lIndex) const { return at(lIndex).encrypted; }
    bool FileSelected(int32_t lIndex) const { return at(lIndex).selected; }
    void FileSelected(int32_t lIndex, bool bState) { at(lIndex).selected = bState; }

    void Directory();
    // Extracts the selected entries; every entry when there is no listing or
    // all are selected, none when a listing has none selected (the result is
    // then PK_FIND, as for names that match nothing).
    bool Unzip();
    // Extracts the entries with these archive paths ("a/b.txt"), whatever the
    // listing holds; each name that matches nothing is named in a warning and
    // makes the result PK_FIND. No names extract nothing.
    bool unzipNamed(const std::vector<std::string>& names);
    void UnzipFolder(const std::string& sFolder) { m_folder = sFolder; }
    const std::string& UnzipFolder() const { return m_folder; }
    const std::string& ZipFile() const { return m_zipFile; }
    void ZipFile(const std::string& sFIle);
    void GetVersion(int32_t& lMajor, int32_t& lMinor, int32_t& lRevision, double& dDate, std::string& sExtraInfo);

    // Called by the binding while the library works.
    void AddListingEntry(const std::string& fileName, const std::string& folder, double date, int32_t size,
                         uint32_t crc, bool encrypted, int32_t ratio, const std::string& method) override;
    void RaiseOverwritePrompt(const std::string& name, int32_t& answer) override;
    void RaiseProgress(const std::string& text) override;
    void RaiseMessage(zip::Level level, const std::string& text) override;
    void RaiseCancel(const std::string& text, bool& cancel) override;
    void RaisePasswordRequest(std::string& password, bool& cancel) override;
    static std::string ArchivePath(const std::string& folder, const std::string& name);

    const zip::DCL& options() const { return m_dcl; }
    // The library's result code of the last Directory or Unzip (0 when none ran).
    int32_t LastResult() const { return m_lastResult; }

private:
    struct Entry {
        std::string fileName;
        std::string folder;
        int32_t size = 0;
        int32_t ratio = 0;
        std::string method;
        double date = 0;
        uint32_t crc = 0;
        bool encrypted = false;
        bool selected = true;
    };
    bool run(const std::vector<std::string>& include);
    bool nothingToExtract();
    const Entry& at(int32_t lIndex) const;
    Entry& at(int32_t lIndex);

    std::string m_zipFile;
    std::string m_folder;
    std::vector<Entry> m_entries;
    zip::DCL m_dcl;
    int32_t m_lastResult = 0;
};

}  // namespace qv
