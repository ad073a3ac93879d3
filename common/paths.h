#pragma once
// Small path, file and folder helpers shared by every subsystem. Only "/" is
// a separator; helpers that say "quietly" swallow their own failures.
#include <QByteArray>
#include <QString>

namespace qv {

inline constexpr QChar kSep = QLatin1Char('/');
inline constexpr int kMaxPath = 4096;  // the platform's path-length bound

bool PathExists(const QString& path);  // follows links; any failure is false
bool IsFolder(const QString& path);    // follows links; any failure is false

QString FileNamePart(const QString& path);  // text after the last "/"
QString FolderPart(const QString& path);    // text up to and including the last "/"
QString StripExtension(const QString& name);
// One of calibre's programs: on PATH, else in calibre's own install folder
// (/opt/calibre); empty when neither has it.
QString CalibreProgram(const QString& name);
// One left-to-right pass replacing each "//" by "/".
QString NormalizeSeparators(const QString& path);

// Writes the block to a new file unless the path already exists; failures
// throw with the system's reason, and a partly written file is removed.
void WriteBytesIfMissing(const QByteArray& bytes, const QString& path);
// Creates a new empty file from a template whose last "XXXXXX" is made unique,
// followed by suffixLength fixed characters; it gets the mode an ordinary new
// file would (0666 less the umask). Returns its path; failures throw.
QString CreateUniqueFile(const QString& pathTemplate, int suffixLength);
// Renames from over to in one step (replacing a file there); failures throw.
void ReplaceFile(const QString& from, const QString& to);
void DeleteFileQuietly(const QString& path);
void RemoveFolderQuietly(const QString& path);

// Removes a folder and everything below it. Links are removed as links and
// never followed; a link given as the top folder is left alone. Folders that
// deny their owner read or search are opened up first. Failures to
// read or set an entry's attributes throw; failures to delete are swallowed.
void DeleteFolderTree(const QString& path);

// Yields to the event loop (where the original program called DoEvents).
void YieldToEventLoop();

}  // namespace qv
