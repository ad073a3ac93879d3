#pragma once
// The conversion run without a window: given a plan (the books, where their
// PDFs go, the converter options, how many at once) it deploys the converter,
// picks a backend, converts and cleans up, and says what happens through its
// signals. The window and the headless command both drive it; neither shows
// anything it does not hear from here.
//
// It never waits inside a call: the deployment runs on a thread of its own,
// the worker probe is a process heard from the event loop, and books are
// driven by their converters' signals and one ticking timer.
#include "common/guard.h"
#include "common/settings.h"
#include "convert/run/book_logs.h"
#include "convert/run/book_names.h"
#include "history/conversion_history.h"
#include "convert/run/run_rules.h"
#include "convert/backends/converter.h"
#include "convert/backends/backend_choice.h"
#include "convert/run/run_folder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

struct RunRow {
    quint64 id = 0;  // the caller's name for the row; unique within a plan
    QString source;  // made absolute against the current folder when the run starts
    bool convertedBefore = false;  // left out: its PDF from an earlier run stands
    QString pdfBefore;             // that PDF
};

struct RunPlan {
    std::vector<RunRow> rows;  // in row order
    OutputPlace place;         // a relative folder is made absolute when the run starts
    QStringList options;       // passed to the converter after the two paths
    int simultaneous = 0;      // books at once; 0 is automatic
    int stallLimitSeconds = DefaultOf(keys::StallLimit);  // a book silent this long is stopped; 0: never
    QString programFolder;     // the current folder while converting (empty: unchanged)
    bool keepConvertedLogs = false;  // converted books' logs stay too
    // Asked before a waiting row starts: false skips it (the window's row was removed).
    std::function<bool(quint64)> wanted;
    ConversionHistory* history = nullptr;  // every row's end is recorded there
    Naming naming = Naming::FileName;      // how the PDFs are named
    BookFactsLookup facts;                 // titles and authors; none known: the file names
};

// How a row ended.
enum class RowEnd { Converted, Failed, NotConverted, Skipped, ConvertedBefore };

struct RowResult {
    quint64 id = 0;
    QString source;  // absolute
    QString output;  // the PDF written, or the one the row would have written
    RowEnd end = RowEnd::NotConverted;
    Reason reason;   // why it failed or was not converted
    QString log;     // its converter's log, kept after the run; empty when none was kept
    QString renamedFrom;  // the PDF's name as the book said it, when it had to change; else empty
};

struct RunResult {
    std::vector<RowResult> rows;  // in row order
    int converted = 0;
    int failed = 0;
    int notConverted = 0;  // stopped, or skipped
    int convertedBefore = 0;
    bool stopped = false;
    bool deployed = false;  // a converter was unpacked and chosen
    OutputPlace place;      // the folder absolute
    int simultaneous = 1;   // how many at once the run allowed
    int renderers = 0;      // each warm worker's renderers (0: calibre's own number)
    qint64 elapsedMs = 0;
    bool allConverted() const { return !rows.empty() && converted + convertedBefore == int(rows.size()); }
};

// A running book as progress sees it.
struct RunningBook {
    quint64 id = 0;
    QString name;          // the source's file name
    double fraction = 0;   // what its converter reported, or its creep
    bool reported = false;  // its converter said how far it is
};

struct RunProgress {
    int rows = 0;
    int finished = 0;  // rows settled, whatever their end
    std::vector<RunningBook> running;  // in start order
    int ticksSinceMove = 0;            // ticks since a book ended or a percentage changed
    std::optional<qint64> secondsLeft;  // once enough books have finished to tell
    double barValue() const;           // (finished + running fractions) / rows × 100
};

class ConversionEngine : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, SettingUp, Running, Stopping, Closing };

    // Failures of the numbered steps go to reporter, with the run's location tag.
    explicit ConversionEngine(ErrorReporter& reporter, ConverterFactory factory = DefaultConverterFactory(),
                              QObject* parent = nullptr);
    ~ConversionEngine() override;

    // Starts a run and returns at once; false (and nothing happens) while one is going.
    bool start(RunPlan plan);
    // Ends every converter, starts no more; finished() follows once they have gone.
    void stop();
    Phase phase() const { return m_phase; }
    bool isRunning() const { return m_phase != Phase::Idle; }
    bool stopRequested() const { return m_stopRequested; }
    int simultaneous() const { return m_simultaneous; }
    int renderers() const { return m_renderers; }  // each warm worker's in the last run (0: calibre's own)
    void setTickInterval(int ms) { m_tickMs = ms; }

signals:
    void rowWaiting(quint64 id);
    void rowStarted(quint64 id);
    void rowEnded(const qv::RowResult& result);
    // After every change a display could show, and on every tick.
    void progressChanged(const qv::RunProgress& progress);
    // The run folder is gone and no converter is left.
    void finished(const qv::RunResult& result);

private:
    struct Job;
    struct Setup;
    void announceJobs();
    void claimOutputs();
    void deploy();
    void deployed();
    void converterReady(std::unique_ptr<Converter> converter);
    void pump();
    bool handOut(Job& job);
    void begin(Job& job);
    void onBegan(quint64 id);
    void onEnded(quint64 id, qv::ConversionEnd end);
    void onProgress(quint64 id, double fraction);
    void onAlive(quint64 id);
    void onTick();
    void judge(Job& job, const ConversionEnd& end);
    void settle(Job& job, RowEnd end, const Reason& reason = {});
    QString openLog(const Job& job);
    QString keptLog(const Job& job) const;
    void record(const Job& job);
    void closeLog(Job& job);
    void reportProgress();
    std::optional<qint64> secondsLeft() const;
    void finishRun();
    RunResult result() const;
    Job* jobById(quint64 id);

    ErrorReporter& m_reporter;
    ConverterFactory m_factory;
    Phase m_phase = Phase::Idle;
    bool m_stopRequested = false;
    RunPlan m_plan;
    std::unique_ptr<Guard> m_guard;
    std::unique_ptr<RunFolder> m_folder;
    std::unique_ptr<RunLogs> m_logs;
    QStringList m_logsToRemove;  // converted books' kept logs
    QString m_runName;           // the run in the history
    std::unique_ptr<Converter> m_converter;
    std::unique_ptr<QThread> m_deployThread;  // while the converter is unpacked
    std::unique_ptr<ChoiceContext> m_choosing;  // owns whatever the factory starts to decide
    std::vector<Job> m_jobs;
    std::vector<size_t> m_order;
    size_t m_next = 0;
    int m_held = 0;  // books the converter holds: converting, or queued behind one
    int m_settled = 0;
    int m_simultaneous = 1;
    int m_renderers = 0;  // each warm worker's, 0: calibre's own number
    int m_ticksSinceMove = 0;
    int m_tickMs = 100;
    bool m_deployed = false;
    quint64 m_generation = 0;  // callbacks of an earlier run are ignored
    QTimer m_tick;
    QElapsedTimer m_clock;
    QElapsedTimer m_converting;  // since the first book could start
};

inline QString RowEndName(RowEnd end) {
    switch (end) {
        case RowEnd::Converted: return QStringLiteral("converted");
        case RowEnd::Failed: return QStringLiteral("failed");
        case RowEnd::NotConverted: return QStringLiteral("not converted");
        case RowEnd::Skipped: return QStringLiteral("skipped");
        case RowEnd::ConvertedBefore: return QStringLiteral("converted before");
    }
    return {};
}

}  // namespace qv

Q_DECLARE_METATYPE(qv::RowResult)
Q_DECLARE_METATYPE(qv::RunProgress)
Q_DECLARE_METATYPE(qv::RunResult)
