#pragma once
// "Start Converting" as the window shows it: checks the list and the output
// choice, hands the run to the conversion engine, and turns what the engine
// says into row marks, the bar, the captions and the closing message. While a
// run goes the same button asks whether to stop it. Nothing here converts.
#include "app/run_books.h"
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/progress.h"
#include "common/desktop.h"
#include "common/seams.h"
#include "common/settings.h"
#include "convert/run/engine.h"
#include "history/conversion_history.h"

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

// Where the user asked results to go; nullopt when no choice is made.
using OutputChoice = std::optional<OutputPlace>;

// However fast the converters report, the window draws its news at most ten
// times a second: drawing never takes time from the conversion.
inline constexpr int kRedrawMs = 100;
// How long to wait before drawing: 0 now, else until intervalMs have passed
// since the last drawing (sinceLastMs < 0: nothing drawn yet).
qint64 RedrawWait(qint64 sinceLastMs, int intervalMs);

struct BatchContext {
    JobRows& rows;
    ProgressDisplay& bar;
    Dialogs& dialogs;
    ErrorReporter& reporter;
    SettingsStore& settings;  // how many at once, and the converter options
    std::function<OutputChoice()> outputChoice;
    std::function<void(bool)> setBusy;
    std::function<QString()> shortTitle;
    QString programFolder;
    // A relative output folder is read against this folder, the one the
    // program started in: each run moves the working folder to the program's.
    QString startFolder = QDir::currentPath();
    int tickMs = 100;  // the waiting counter's tick (tests shorten it)
    int redrawMs = kRedrawMs;  // marks, bar and caption are drawn at most this often (0: at every change)
    std::function<void(const QString&)> setButtonCaption = [](const QString&) {};
    std::function<QStringList()> converterOptions = {};  // empty: from the settings, as the window does
    Shell* shell = nullptr;  // opens the results folder when the user asks
    Desktop* desktop = nullptr;  // tells of a long run's end; shows the first PDF in its folder
    std::function<bool()> windowActive = [] { return true; };
    qint64 noticeAfterMs = kNoticeAfterMs;  // a run longer than this is told of (tests shorten it)
    QString historyFolder = HistoryFolder();  // the conversion history's; empty: none kept
    ConverterFactory converters = DefaultConverterFactory();
    // What the list read of each row's book: "Title - Author" names come from
    // it. None: every PDF keeps its book's file name.
    QPointer<RowFacts> books = nullptr;
};

inline const QString kStartCaption = QStringLiteral("Start Converting");
inline const QString kStopCaption = QStringLiteral("Stop Converting");
// Shown in the user's language: Say() looks each text up.
inline const QString kStopQuestion =
    QStringLiteral(QT_TRANSLATE_NOOP("qv::BatchRun", "Stop converting? Books already converted are kept."));
inline const QString kQuitQuestion =
    QStringLiteral(QT_TRANSLATE_NOOP("qv::BatchRun", "A conversion is running. Stop it and quit?"));
inline const QString kNoOptionMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "qv::BatchRun",
    "Please choose where to save the results: \"Save results to this folder:\" or \"Save results in folder of "
    "original file\"."));

class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(BatchContext context, QObject* parent = nullptr);
    ~BatchRun() override;
    // Starts a run and returns once its books are under way; during a run,
    // asks whether to stop it.
    void PushButton2_Click();
    // From the moment the run waits for its books' titles, or the engine has
    // it, until the run's end is shown.
    bool IsConverting() const {
        return m_phase == Phase::Reading || m_phase == Phase::Converting || m_phase == Phase::Closing;
    }
    int simultaneous() const { return m_engine.simultaneous(); }  // how many at once in the last run
    // Ends the running converters and starts no more; quiet leaves out the closing message.
    void RequestStop(bool quiet = false);
    const std::optional<RunResult>& lastResult() const { return m_result; }
    // Between runs: writes what the history was handed and closes it (the
    // program is about to end). A run being set up has handed it nothing.
    void closeHistory() {
        if (m_phase == Phase::Idle) m_history.reset();
    }
    // The kept log of a row of the last run, while it is still there; else empty.
    QString logOf(quint64 id) const;

signals:
    // The closing message has been answered (or left out): the run is over.
    void finished();

private:
    // Idle; checking the preconditions (a message may be open); waiting for
    // the list to read the books the PDFs are named after; the engine
    // converts; the run's end is being shown.
    enum class Phase { Idle, Checking, Reading, Converting, Closing };
    std::optional<OutputPlace> checkPreconditions();
    RunPlan plan(const OutputPlace& place) const;
    void leaveOutConvertedBefore(RunPlan& plan);
    void readThenConvert(RunPlan plan);
    void showReading(int read, int of);
    void startEngine();
    void onRowStarted(quint64 id);
    void onRowEnded(const RowResult& r);
    void onProgress(const RunProgress& p);
    void mark(quint64 id, RowStatus status, const QString& reason = {});
    void scheduleDraw();
    void draw();
    void showProgress(const RunProgress& p);
    void onFinished(const RunResult& r);
    void closingMessage(const RunResult& r);
    void openResults(const RunResult& r);

    BatchContext m_c;
    ConversionEngine m_engine;
    RunBooks m_books;
    std::optional<RunPlan> m_reading;  // the run while its books are read
    Phase m_phase = Phase::Idle;
    bool m_quiet = false;
    std::optional<Guard> m_guard;
    std::optional<RunResult> m_result;
    int m_rows = 0;
    int m_settled = 0;
    QHash<quint64, QString> m_logs;  // rows of the last run that kept a log
    std::unique_ptr<ConversionHistory> m_history;  // for the run under way
    bool m_historyNoticeShown = false;             // a broken history is told of once
    struct Mark {
        quint64 id;
        RowStatus status;
        QString reason;
    };
    std::vector<Mark> m_marks;               // not drawn yet, in the order they came
    std::optional<RunProgress> m_progress;   // the latest, not drawn yet
    QTimer m_drawTimer;
    QElapsedTimer m_sinceDraw;
};

}  // namespace qv
