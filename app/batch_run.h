#pragma once
// "Start Converting": deploys the converter, converts every row of the job
// list to a PDF, shows each row's status and the run's progress, removes the
// converter and says how it went. While a run is going the same button stops
// it. The run is driven by its converters' signals and one ticking timer:
// it never waits inside a call, so a question left open does not hold it up.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/progress.h"
#include "common/seams.h"
#include "convert/batch_rules.h"
#include "convert/converter.h"
#include "convert/run_folder.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// Where the user asked results to go; nullopt when no choice is made.
using OutputChoice = std::optional<OutputPlace>;

struct BatchContext {
    JobRows& rows;
    ProgressDisplay& bar;
    Dialogs& dialogs;
    ErrorReporter& reporter;
    std::function<OutputChoice()> outputChoice;
    std::function<void(bool)> setBusy;
    std::function<QString()> shortTitle;
    QString programFolder;
    int tickMs = 100;                                       // the waiting counter's tick (tests shorten it)
    std::function<int()> simultaneous = [] { return 0; };  // the user's fixed number; 0 is automatic
    std::function<void(const QString&)> setButtonCaption = [](const QString&) {};
    std::function<QStringList()> converterOptions = [] { return QStringList(); };
    Shell* shell = nullptr;  // opens the results folder when the user asks
};

inline const QString kStartCaption = QStringLiteral("Start Converting");
inline const QString kStopCaption = QStringLiteral("Stop Converting");
inline const QString kStopQuestion = QStringLiteral("Stop converting? Books already converted are kept.");
inline const QString kQuitQuestion = QStringLiteral("A conversion is running. Stop it and quit?");
inline const QString kNoOptionMessage = QStringLiteral(
    "Please choose where to save the results: \"Save results to this folder:\" or \"Save results in folder of "
    "original file\".");

// The converter writes to a hidden, unique name beside the output that still
// ends in ".pdf"; only a good result is renamed over the output. Throws when
// the folder cannot take a new file.
QString CreateTemporaryOutput(const QString& output);
// The last non-empty line a converter wrote to its log.
QString LastMeaningfulLine(const QString& logFile);
// Device and inode of a file (links followed), when it exists.
std::optional<FileIdentity> IdentityOf(const QString& path);

class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(BatchContext context, QObject* parent = nullptr);
    ~BatchRun() override;
    // Starts a run and returns once its books are under way; during a run,
    // asks whether to stop it.
    void PushButton2_Click();
    bool IsConverting() const { return m_isConverting; }
    int simultaneous() const { return m_simultaneous; }  // how many at once in the last run
    // Ends the running converters and starts no more; quiet leaves out the closing message.
    void RequestStop(bool quiet = false);

signals:
    // The closing message has been answered (or left out): the run is over.
    void finished();

private:
    struct Job;
    bool checkPreconditions();
    void planJobs(int n);
    void startConverter();
    void pump();
    bool beginJob(Job& job);
    void onEnded(quint64 id, qv::ConversionEnd end);
    void onProgress(quint64 id, double fraction);
    void onTick();
    void judge(Job& job, const ConversionEnd& end);
    void showProgress();
    void finishRun();
    void closingMessage();
    Job* jobById(quint64 id);

    BatchContext m_c;
    bool m_isConverting = false;
    bool m_stopRequested = false;
    bool m_quiet = false;
    bool m_finishing = false;
    std::optional<Guard> m_guard;
    std::unique_ptr<RunFolder> m_folder;
    std::unique_ptr<Converter> m_converter;
    std::vector<Job> m_jobs;
    std::vector<size_t> m_order;
    size_t m_next = 0;
    int m_running = 0;
    int m_settled = 0;
    int m_simultaneous = 1;
    int m_ticksSinceMove = 0;
    bool m_deployed = false;
    OutputPlace m_place;
    QTimer m_tick;
};

}  // namespace qv
