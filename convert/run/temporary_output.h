#pragma once
// A converter writes its PDF to a hidden, unique name that still ends in
// ".pdf" (calibre picks the format from it); only a good result is renamed
// over the output. The name is made and recognised here alone.
//
// In a folder only the user (and root) can change, the temporary lies beside
// the output, named through that folder's resolved path: a link on the way
// that others could change is never followed again. Where others could
// replace the temporary with a link while the book
// converts, the converter writes in the run folder instead, and the result
// comes into the output's folder through a file this program made itself.
#include "history/history_rules.h"

#include <QString>
#include <functional>
#include <optional>

namespace qv {

// ".NAME.pdf.quorvane-XXXXXX.pdf" in the output's folder, or
// ".quorvane-XXXXXX.pdf" where that name would pass 255 bytes.
QString TemporaryOutputTemplate(const QString& output);
// A file name this program gives its temporary outputs (and so may remove).
bool IsTemporaryOutputName(const QString& name);

// Whether someone other than the user and root could rename or replace what
// a name in the folder refers to: judged along its resolved path as the run
// folder's base is. A folder that cannot be judged counts as shared.
bool OthersCanChange(const QString& folder);

struct TemporaryOutput {
    QString path;
    bool apart = false;  // in the run folder: the output's folder is shared
    QString place;       // where it goes: beside it, or the output as named when apart
};
// Creates the temporary beside the output, or in runFolder when others can
// change the output's folder (after checking that folder takes a new file);
// throws when a folder takes no new file.
TemporaryOutput CreateTemporaryOutput(const QString& output, const QString& runFolder);

// The written temporary's stamp, links not followed; nullopt unless it is a regular file.
std::optional<FileStamp> WrittenStamp(const QString& temporary);
// Renames a temporary beside its output into place; returns the placed
// file's stamp, with the change time the rename gave it. Throws Failure.
FileStamp PlaceBeside(const QString& temporary, const QString& place);
// Puts a temporary that was written apart in the output's place: renamed when
// both share a file system, else copied into a new file of our own, which is
// renamed only while it is still ours. noteTemporary hears that file's path
// before it exists. Returns the stamp of what was placed, once in place; throws Failure.
FileStamp PlaceApart(const QString& temporary, const QString& output,
                     const std::function<void(const QString&)>& noteTemporary);

}  // namespace qv
