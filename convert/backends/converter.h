#pragma once
// The one thing the run's engine knows about converting: how many books
// at once, start a book, hear its progress and its end, stop everything. Two
// backends implement it: one converter process per book, and warm workers
// that convert book after book. Nothing else in the run knows which one converts.
#include "common/reason.h"
#include "convert/backends/share.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qv {

// A converter that could not be started: the error number plus this (always negative).
inline constexpr int32_t kStartFailureBase = -2147221504;
inline constexpr int32_t kStartFailureMissing = kStartFailureBase + 53;
inline constexpr int32_t kStartFailureNotExecutable = kStartFailureBase + 70;
inline constexpr int32_t kStartFailureOther = kStartFailureBase + 5;
inline bool IsStartFailure(int32_t result) { return result >= kStartFailureBase && result < kStartFailureBase + 65536; }

// A converter that ended without saying why, mid-book.
inline const Reason kUnexpectedStop{ReasonCode::UnexpectedStop};

// What every book of one run shares.
struct ConverterSetup {
    QString program;           // the converter launcher inside the run folder
    QString workingDirectory;  // else the program's current folder
    QStringList options;       // passed after the input and output paths
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString runLog;  // what concerns the whole run, kept with its books' logs (may be empty)
};

struct ConversionJob {
    quint64 id = 0;     // the engine's name for the book
    QString input;      // absolute
    QString temporary;  // absolute; the converter writes the PDF here
    QString log;        // the book's own log file (may be empty: no log)
};

// How a book ended, as the backend saw it. The engine judges the rest
// (is there a PDF, is the source still there, what does the log say).
struct ConversionEnd {
    bool started = false;  // a converter ran for this book
    int32_t status = 0;    // exit status (-1 crashed or killed), or a start-failure code
    Reason reason;         // a reason the converter stated itself, if any
    bool interrupted = false;  // ended by stop() or abandon() while it still ran
};

class Converter : public QObject {
    Q_OBJECT
public:
    // Registers what the signals carry, for every backend and every connection.
    explicit Converter(QObject* parent = nullptr);
    ~Converter() override = default;

    // Begins converting; ended() follows for this id, possibly before this
    // returns when the book cannot be started.
    virtual void start(const ConversionJob& job) = 0;
    // Asks every running book and its helpers to end (TERM now, KILL after a
    // grace period) and returns at once; each running book gets ended() when
    // its converter has gone.
    virtual void stop() = 0;
    // Ends the converter of one running book the same way (a worker holding
    // it is ended and replaced for the next book); ended() follows for it.
    virtual void abandon(quint64 id) = 0;
    // How many books per converter it takes ahead of need, so that none
    // waits for the run between books. A converter that takes them says
    // began() as each book's conversion begins; one that takes none begins
    // each book as it gets it.
    virtual int queuesAhead() const { return 0; }
    // How many of a run's rows books it converts at once, and with how many
    // renderers each (setting: the user's number, 0 automatic), for this
    // machine's cores and memory; the converter keeps to it for the run.
    // One process per book unless a backend shares otherwise.
    virtual ConverterShare share(int setting, int rows);
    // A book silent for this many seconds (0: no limit) is stopped by the run;
    // a converter that works on quietly says alive() well within that.
    virtual void setStallLimit(int /*seconds*/) {}

signals:
    void began(quint64 id);  // only from a converter that queues ahead
    void progress(quint64 id, double fraction);  // 0..1, as the converter reports it; further each time
    // Still working, though no further: its converter said so, or its process
    // tree used processor time (both backends, liveness.h).
    void alive(quint64 id);
    void ended(quint64 id, qv::ConversionEnd end);
};

// The share of one converter process per book on this machine: what a
// converter takes unless it shares otherwise, and a run without a converter.
ConverterShare PerBookShare(int setting, int rows);

}  // namespace qv

Q_DECLARE_METATYPE(qv::ConversionEnd)
