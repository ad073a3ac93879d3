#pragma once
// The conversion history: every book's end kept in an SQLite database in the
// user's data folder, so that a run can leave out what was converted before.
// Nothing of the user's books depends on it: when it cannot be read or
// written, records are dropped and every book counts as new.
#include "history/history_rules.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>

class QSqlError;

namespace qv {

// stat() of the file, links followed; nullopt when it is not there.
std::optional<FileStamp> StampOf(const QString& path);
// The stamp of a stat() or fstat() already made.
FileStamp StampOfStat(const struct stat& st);

// $XDG_DATA_HOME/Quorvane (QStandardPaths' generic data location).
QString HistoryFolder();

// Read on the thread that makes it; written on a thread of its own, so that a
// lock held by another program is never waited for by the caller.
class ConversionHistory {
public:
    // Opens or creates folder/history.sqlite (the folder with mode 0700). A
    // database that cannot be read is set aside and a new one started; one
    // that can only be read (read-only, a full disk) is read and takes no
    // records. Never waits for another program's lock.
    explicit ConversionHistory(const QString& folder = HistoryFolder());
    // Books handed over are written first; a lock then is waited for at most
    // kClosingPatienceMs more.
    ~ConversionHistory();
    ConversionHistory(const ConversionHistory&) = delete;
    ConversionHistory& operator=(const ConversionHistory&) = delete;

    // One line for the user when this opening set a broken database aside
    // (naming where it went), else empty.
    QString setAsideNotice() const { return m_notice; }
    // Whether the history can be read; record() may still fail (a full disk).
    bool usable() const { return m_usable; }

    // One transaction, on the history's thread; waits for another program's
    // lock at most the busy timeout. A lock held past the timeout is held by
    // something that is no Quorvane (one holds it for a moment, even under
    // load): this history then records nothing more, so no later book waits
    // for it again. recordLater() returns at once; record() waits for the
    // outcome: false when the book could not be recorded.
    void recordLater(const BookRecord& book);
    bool record(const BookRecord& book);
    // For each absolute source: converted with these options before, and
    // neither it nor its PDF changed since. All false when unusable.
    // outputFolders, when given, names each source's output folder in this run;
    // pdfs, when given, gets the PDF each source converted before has (else empty).
    std::vector<bool> convertedBefore(const QStringList& sources, const QStringList& options,
                                      const QStringList& outputFolders = {}, QStringList* pdfs = nullptr);

    static constexpr int kBusyTimeoutMs = 10000;
    static constexpr int kClosingPatienceMs = 1000;
    static constexpr int kLayoutVersion = 1;  // PRAGMA user_version

private:
    class Writer;
    enum class Opening { Ready, Readable, Broken, Unavailable, Later };
    Opening open(const FileFacts& facts);
    Opening openToWrite(const FileFacts& facts);
    bool openToRead();
    bool openReadOnly(const QString& uriOptions);
    Opening layOut(const FileFacts& facts);
    static Opening judged(const QSqlError& error, const FileFacts& facts);
    QString setAside();

    QString m_connection;
    QString m_file;
    QString m_notice;
    bool m_usable = false;
    bool m_writable = false;
    std::unique_ptr<Writer> m_writer;  // started by the first record
};

}  // namespace qv
