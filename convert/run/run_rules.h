#pragma once
// The run's decisions, free of I/O: where a row's PDF goes, which name it
// may take, why a row failed, and how far the bar has come.
#include "common/paths.h"
#include "common/reason.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Where results go: one chosen folder, or beside each source.
struct OutputPlace {
    bool besideSource = false;
    QString folder;  // used when not beside the source
};

// The output path of a source: its base name plus ".pdf", in the place's folder.
QString OutputPathFor(const QString& source, const OutputPlace& place);
// The same with the PDF's name (without ".pdf") given.
QString OutputPathFor(const QString& source, const OutputPlace& place, const QString& base);

// A file's identity on disk (device and inode, links followed).
using FileIdentity = std::pair<quint64, quint64>;

// How a run's names are told apart and bounded.
struct NameRules {
    bool caseless = false;  // "Dune.pdf" and "DUNE.pdf" are one name, as FAT and exFAT take them
    int longestName = 0;    // bytes of UTF-8 a " (k)" name may take, ".pdf" included; 0: no bound
};

// Within one run, the first source to claim an output path keeps it (a rerun
// replaces its own earlier output); a different source that maps to a claimed
// path gets the first " (k)" name before ".pdf" that is neither claimed in this
// run nor present on disk. The same source keeps its path. The run's own
// inputs are claimed from the start: an output never replaces a row's file.
// Under a bound, the name before " (k)" is cut to make room for it.
class OutputNames {
public:
    using ExistsFn = std::function<bool(const QString&)>;
    using IdentityFn = std::function<std::optional<FileIdentity>(const QString&)>;
    explicit OutputNames(IdentityFn identity = {}, NameRules rules = {})
        : m_identity(std::move(identity)), m_rules(rules) {}
    // An input of this run: its identity, or its absolute path while it does not exist.
    void protectInput(const QString& absolutePath);
    // Throws when the path would be longer than the platform allows.
    QString claim(const QString& source, const QString& path, const ExistsFn& exists = PathExists);

private:
    bool isInput(const QString& path) const;
    QString numbered(const QString& path, int k) const;

    IdentityFn m_identity;
    NameRules m_rules;
    QMap<QString, QString> m_sourceOf;  // output path (case folded when caseless) -> source
    QSet<FileIdentity> m_inputIds;
    QSet<QString> m_inputPaths;
};

// calibre takes a ".recipe" or ".downloaded_recipe" input (in any case) for a
// news recipe and runs the Python code in it: such a row is never converted.
bool IsCalibreRecipe(const QString& path);

// Why a row is not even handed to the converter, or empty: a pipe would hold
// it for ever and a folder is no book (notAFile); a recipe would be run; a
// PDF name the file system cannot take would fail only after the work.
Reason RefusedRow(const QString& source, const QString& output, bool notAFile);
inline constexpr int kLongestName = 255;  // bytes, as the file systems allow

// What happened to one row, as far as judging it goes.
struct RowOutcome {
    bool started = false;        // a converter ran
    int32_t status = 0;          // its exit status (-1 when it crashed or was killed), or a start-failure code
    bool outputWritten = false;  // the temporary output exists and is not empty
    bool sourceExists = true;
    Reason statedReason;  // what the backend that saw it says went wrong
};
// Empty when the row converted; otherwise why it did not, at a readable length.
Reason FailureReason(const RowOutcome& outcome);
// calibre's words where they only puzzle a reader, or where the worker says
// the same fault in ours: a book cut short fails inside calibre's reader with
// "unpack requires a buffer of 4 bytes"; a protected book ends ebook-convert
// with its DRMError. Anything else as it came. The book's log keeps calibre's words.
Reason ReasonFromCalibre(const Reason& said);

// A failure to make or place a book's PDF in the user's words: "cannot write
// NAME.pdf in FOLDER: " and the system's reason (the text after the failure's
// last ": "), never the hidden temporary name the user never saw. A name the
// folder's file system refuses says which characters, or its length.
Reason CannotWriteReason(const QString& output, const QString& failure);
// A converter's words with the temporary output's path (or name) put back
// as the PDF's; a system error on it, or a full disk when the output's disk
// is full, as CannotWriteReason. A reason of our own as it is.
Reason InUsersWords(const Reason& reason, const QString& temporary, const QString& output,
                    bool outputDiskFull = false);
// Whether a converter's words say a full disk ("[Errno 28] ...").
bool SaysDiskFull(const Reason& reason);

// A running book's creep, and the window's "Please wait.." counter, start
// once nothing has moved for this many ticks.
inline constexpr int kTicksBeforeCounter = 50;

// How far a running book has come when its converter says nothing, as a
// fraction of the book: from the 50th tick on, every 150 ticks it moves one
// step of round(100 / rows / 10) percent (halves to even; nothing from 20
// rows on), starting with no step at the 50th tick, and stops one step short
// of the book's whole share.
double CreepFraction(int64_t ticksRunning, int rows);
// A book whose converter reported no progress for limitSeconds (0: no limit)
// is stopped and failed with StallReason.
bool Stalled(int64_t msSinceProgress, int limitSeconds);
// "no progress for N minutes; the conversion was stopped" (in seconds unless whole minutes).
Reason StallReason(int limitSeconds);

// The time a run has left, once kFinishedBeforeEstimate books have been
// through the converter: the bytes still to convert at the bytes per second
// converted so far; nullopt before that or while nothing is measured.
inline constexpr int kFinishedBeforeEstimate = 3;
std::optional<qint64> SecondsLeft(int booksFinished, qint64 bytesDone, qint64 bytesLeft, qint64 elapsedMs);
// "less than a minute left", "about 12 min left", "about 2 h 15 min left"
// (to the minute below ten minutes, to five minutes above).
QString TimeLeftText(qint64 seconds);

// The bar: (finished rows + the running books' fractions) / rows × 100.
double BarValue(int finished, const std::vector<double>& runningFractions, int rows);

}  // namespace qv
