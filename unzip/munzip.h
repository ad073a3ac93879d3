#pragma once
// The binding between cUnzip and the unzip library: one call, five callbacks.
#include "unzip/zip_library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class cUnzip;

namespace mUnzip {

// Lists or extracts through the library; the library's result code comes back
// unchanged. Any number of names can be passed; a count larger than the names
// given, and failures of the call itself, throw UnzipError with the source
// "<executable name>.VBUnzip".
int32_t RunUnzipLibrary(cUnzip& unzip, zip::DCL& options, int32_t includeCount,
                        const std::vector<std::string>& includeNames, int32_t excludeCount,
                        const std::vector<std::string>& excludeNames);

// Callbacks the library calls on the calling thread.
int OnPrint(const char* text, unsigned long size);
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
cUnzip* CurrentUnzip();

}  // namespace mUnzip
}  // namespace qv
