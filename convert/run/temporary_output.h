#pragma once
// A converter writes its PDF to a hidden, unique name beside the output that
// still ends in ".pdf" (calibre picks the format from it); only a good result
// is renamed over the output. The name is made and recognised here alone.
#include <QString>

namespace qv {

// ".NAME.pdf.quorvane-XXXXXX.pdf" in the output's folder, or
// ".quorvane-XXXXXX.pdf" where that name would pass 255 bytes.
QString TemporaryOutputTemplate(const QString& output);
// A file name this program gives its temporary outputs (and so may remove).
bool IsTemporaryOutputName(const QString& name);
// Creates the file from the template; throws when the folder takes no new file.
QString CreateTemporaryOutput(const QString& output);

}  // namespace qv
