#pragma once
// The conversion history's decisions, kept apart from the database and the
// file system so that tests can take them case by case.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// What stat() says of a file, enough to tell that it changed or was replaced.
struct FileStamp {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    // The status change time, which no program but the kernel sets (touch
    // cannot); 0 when not known (a record from before it was kept).
    qint64 ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

enum class BookOutcome { Converted, Failed, NotConverted };

// One book's end, as the history keeps it.
struct BookRecord {
    QString run;  // the run's id, shared by its books
    QString source;  // absolute
    FileStamp sourceStamp;
    QString output;  // absolute
    std::optional<FileStamp> outputStamp;  // of the PDF written; nullopt when none
    QStringList options;  // the converter options the book was converted with
    BookOutcome outcome = BookOutcome::Failed;
    QString reason;
    QString log;  // the book's log file
    QDateTime started;
    QDateTime ended;
};

// Whether file lies directly in folder (paths compared cleaned).
bool InFolder(const QString& file, const QString& folder);

// Whether a book needs no new conversion: last is the latest successful record
// of its source with these options, the stamps are the files as they are now.
// A PDF recorded outside outputFolder (when one is given: the folder this run
// writes the book into) does not count: the user wants one there too.
// Size, modification time, device and inode must match; so must the source's
// change time, or, when the record has none, neither file's status may have
// changed after the record's end. The same for the PDF, whose recorded
// change time is the one it had once renamed into place.
bool ConvertedBefore(const BookRecord& last, const std::optional<FileStamp>& sourceNow,
                     const std::optional<FileStamp>& outputNow, const QStringList& options,
                     const QString& outputFolder = {});

// What is at the database's path before it is opened.
struct FileFacts {
    bool present = false;   // anything, even a dangling link
    bool regular = false;   // a regular file (links followed)
    bool readable = false;  // this user may read it
    bool writable = false;  // and write it
};

// An SQLite error met while opening: Broken sets the file aside for a new one;
// Unavailable (locked, disk full, read-only, no driver) leaves it alone, to be
// read when it can be.
enum class OpenFault { Broken, Unavailable };
OpenFault JudgeOpenError(int sqliteCode, const FileFacts& facts);

// "history.sqlite.broken-20240131-235959", then "-2", "-3"... when taken.
QString BrokenName(const QString& file, const QDateTime& at, int attempt);

// Options as one text (a JSON array: no option can end it early) and back.
QString OptionsText(const QStringList& options);
QStringList OptionsFromText(const QString& text);

QString OutcomeText(BookOutcome outcome);
std::optional<BookOutcome> OutcomeFromText(const QString& text);

}  // namespace qv
