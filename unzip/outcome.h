#pragma once
// The one shape of a result inside the library: a result code and, where
// something is to be said, its text. A good outcome has PK_OK and no text.
#include "unzip/zip_library.h"

#include <cstdint>
#include <string>

namespace qv::zip {

struct Outcome {
    int32_t code = PK_OK;  // a ResultCode
    std::string text;      // why; for a good job's outcome, its information line

    bool ok() const { return code == PK_OK; }
};

// An entry's failure as its line says it: "  error:  NAME: why".
inline Outcome EntryError(const std::string& name, const Outcome& why) {
    return {why.code, "  error:  " + name + ": " + why.text};
}

// A failure's level follows from its code: a warning leaves an entry out,
// anything worse is an error.
inline Level LevelOf(int32_t code) {
    if (code == PK_OK) return Level::Information;
    return code == PK_WARN || code == PK_FIND ? Level::Warning : Level::Error;
}

}  // namespace qv::zip
