#pragma once
// Every book's converter log, kept after its run under the user's state
// folder ($XDG_STATE_HOME/Quorvane/logs/<run>/<book>.log), so a failure can be
// read once the run and its temporary folder are gone. Logs of converted
// books go at the end of their run unless asked to stay; old runs are pruned.
#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv {

// $XDG_STATE_HOME/Quorvane/logs, with ~/.local/state when it is unset or not absolute.
QString LogsFolder();

inline constexpr int kKeptRuns = 20;
inline constexpr qint64 kKeptLogBytes = 200LL * 1024 * 1024;

struct LoggedRun {
    QString name;
    qint64 bytes = 0;
};
// The runs to delete, given every run newest first: the newest are kept
// while both the count and the total stay within the bounds; the newest run
// is always kept.
QStringList RunsToPrune(const std::vector<LoggedRun>& newestFirst, int keepRuns = kKeptRuns,
                        qint64 keepBytes = kKeptLogBytes);

// "0007 Name.log": the book's row number first, so a run's logs list in row
// order, then its file name, cut to a length every file system takes.
QString LogFileName(int row, const QString& source);

struct LogHeading {
    QString source, output;
    QStringList options;
    QString converter;  // the converter and its version
    QDateTime started;
};
QString LogHeader(const LogHeading& heading);
// Whether a finished log says its book converted: its heading names the PDF
// and its last line is "Converted: " with that PDF. head and tail are the
// log's first and last bytes (the whole log when short).
bool LogSaysConverted(const QByteArray& head, const QByteArray& tail);

// calibre's version from its calibre/constants.py text ("numeric_version =
// (6, 13, 0)"), or empty.
QString CalibreVersionFrom(const QByteArray& constants);
// "calibre 6.13.0" for the ebook-convert first on PATH or in /opt/calibre (as
// the launcher finds it), or "calibre (version unknown)"; read once. A
// converter named by QUORVANE_CONVERTER is named instead.
QString ConverterVersion();

// One run's logs. Nothing here ever fails a book: a log that cannot be kept
// is simply not kept.
class RunLogs {
public:
    RunLogs();
    ~RunLogs();
    // Makes this run's folder; false when the state folder takes nothing.
    bool open(const QDateTime& now);
    QString folder() const { return m_folder; }
    // What concerns the whole run ("run.log" in its folder), or empty.
    QString runLog() const;
    // Creates the book's empty log for its converter; its path, or empty.
    QString begin(int row, const QString& source);
    // Once the converter is done with it: the heading goes on top (the
    // converter's reason is read from the log's end, and a heading there
    // would be taken for it) and how the book ended below.
    static void finish(const QString& log, const LogHeading& heading, const QString& end);
    // Ends the run: removes the given logs (converted books'), this run's
    // folder when it is left empty (a run log keeps it), and runs beyond the
    // bounds. Unless keepConverted, runs that ended without closing (killed)
    // lose their converted books' logs too; a run still being written is
    // never touched.
    void close(const QStringList& remove, bool keepConverted = false);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;  // keeps other runs' pruning away from this one
};

}  // namespace qv
