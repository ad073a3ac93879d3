#pragma once
// The binding between an unzip object and the unzip library: one call, six
// callbacks. It knows the object only by the events below, so the object
// depends on the binding and never the other way round.
#include "unzip/zip_library.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// A failure with a run-time error number, a description and a source.
class UnzipError : public std::runtime_error {
public:
    UnzipError(int32_t number, const std::string& description, std::string source)
        : std::runtime_error(description), m_number(number), m_source(std::move(source)) {}
    int32_t number() const { return m_number; }
    const std::string& source() const { return m_source; }

private:
    int32_t m_number;
    std::string m_source;
};

namespace mUnzip {

// What the callbacks hand on to the object of the current call.
class Events {
public:
    virtual void AddListingEntry(const std::string& fileName, const std::string& folder, double date, int32_t size,
                                 uint32_t crc, bool encrypted, int32_t ratio, const std::string& method) = 0;
    virtual void RaiseOverwritePrompt(const std::string& name, int32_t& answer) = 0;
    virtual void RaiseProgress(const std::string& text) = 0;
    virtual void RaiseMessage(zip::Level level, const std::string& text) = 0;
    virtual void RaiseCancel(const std::string& text, bool& cancel) = 0;
    virtual void RaisePasswordRequest(std::string& password, bool& cancel) = 0;

protected:
    ~Events() = default;
};

// Lists or extracts through the library; the library's result code comes back
// unchanged. Any number of names can be passed; a count larger than the names
// given, and failures of the call itself, throw UnzipError with the source
// "<executable name>.VBUnzip".
int32_t RunUnzipLibrary(Events& unzip, zip::DCL& options, int32_t includeCount,
                        const std::vector<std::string>& includeNames, int32_t excludeCount,
                        const std::vector<std::string>& excludeNames);

// Callbacks the library calls on the calling thread.
int OnPrint(const char* text, unsigned long size);
void OnMessage(zip::Level level, const char* text, unsigned long size);
int OnReplace(char* name);
int OnPassword(char* buffer, int size, const char* prompt, const char* name);
void OnListEntry(uint64_t uncompressedSize, uint64_t compressedSize, int32_t factor, int32_t month, int32_t day,
                 int32_t year, int32_t hour, int32_t minute, char flag, const char* name, const char* method,
                 uint32_t crc, char encryption);
int OnService(const char* name, unsigned long size);

// Separators shown as the platform's ("/" here); a "/" in the first position
// is kept. Returns the position (1-based) just after the last "/" found, or 1.
size_t SlashesToBackslashes(std::string& text);
void SplitArchiveName(std::string& name, std::string& folder);

// The OLE Automation date (days since 30 December 1899) of a date and time.
double OleDate(int year, int month, int day, int hour, int minute);

std::string ErrorSource();  // "<executable name>.VBUnzip"
Events* CurrentUnzip();

}  // namespace mUnzip
}  // namespace qv
