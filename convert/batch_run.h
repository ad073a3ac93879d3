#pragma once
// "Start Converting": deploys the converter, converts every row of the job
// list to a PDF (one converter process per row, several at once where the
// machine has room), shows progress, removes the converter and says how it
// went. While a run is going the same button stops it.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/paths.h"
#include "common/progress.h"
#include "common/seams.h"

#include <QMap>
#include <functional>
#include <vector>

namespace qv {

struct BatchContext {
    JobRows& rows;
    ProgressDisplay& bar;
    Dialogs& dialogs;
    ErrorReporter& reporter;
    std::function<bool()> option1;        // "Save results to this folder:"
    std::function<bool()> option2;        // "Save results in folder of original file"
    std::function<QString()> folderText;  // the output folder
    std::function<void(bool)> setBusy;
    std::function<QString()> shortTitle;
    QString programFolder;
    int pollIntervalMs = 100;
    std::function<int()> simultaneous = [] { return 0; };  // the user's fixed number; 0 is automatic
    std::function<void(const QString&)> setButtonCaption = [](const QString&) {};
    std::function<QStringList()> converterOptions = [] { return QStringList(); };  // after the two paths, read once per run
};

inline const QString kStartCaption = QStringLiteral("Start Converting");
inline const QString kStopCaption = QStringLiteral("Stop Converting");
inline const QString kStopQuestion = QStringLiteral("Stop converting? Books already converted are kept.");
inline const QString kQuitQuestion = QStringLiteral("A conversion is running. Stop it and quit?");
inline const QString kNoOptionMessage = QStringLiteral(
    "Please choose where to save the results: \"Save results to this folder:\" or \"Save results in folder of "
    "original file\".");

// The output path of a source: its base name plus ".pdf", in the chosen
// folder (option 1) or beside the source (option 2).
QString OutputPathFor(const QString& source, bool option1, const QString& folderText);

// Within one run, the first source to claim an output path keeps it (a rerun
// replaces its own earlier output); a different source that maps to a claimed
// path gets the first " (k)" name before ".pdf" that is neither claimed in this
// run nor present on disk. The same source keeps its path.
class OutputNames {
public:
    using ExistsFn = std::function<bool(const QString&)>;
    QString claim(const QString& source, const QString& path, const ExistsFn& exists = PathExists);

private:
    QMap<QString, QString> m_sourceOf;  // output path -> source
};

// The converter writes to a hidden, unique name beside the output that still
// ends in ".pdf"; only a good result is renamed over the output. Throws when
// the folder cannot take a new file.
QString CreateTemporaryOutput(const QString& output);

// What happened to one row, as far as judging it goes.
struct RowOutcome {
    bool started = false;        // a converter process ran
    int32_t status = 0;          // its exit status (-1 when it crashed or was killed), or a start-failure code
    bool outputWritten = false;  // the temporary output exists and is not empty
    bool sourceExists = true;
    QString lastLine;  // the last line the converter wrote
};
// Empty when the row converted; otherwise why it did not.
QString FailureReason(const RowOutcome& outcome);

struct FailedRow {
    QString file;
    QString reason;
};

// "Done." alone, or followed by how many of how many failed and why; a
// stopped run starts with "Stopped." and how many books were converted.
QString RunSummary(int total, const std::vector<FailedRow>& failed, bool stopped = false, int converted = 0);

// The last non-empty line a converter wrote to its log.
QString LastMeaningfulLine(const QString& logFile);

// The caption while several books convert: "Processing: " and their names,
// cut to fit, then the "Please wait.. " counter once no book has finished
// for 50 polls.
QString ParallelCaption(const ProgressDisplay& bar, const QStringList& running, int pollsSinceFinish);

class BatchRun {
public:
    explicit BatchRun(BatchContext context) : m_c(std::move(context)) {}
    // Starts a run; during one, asks whether to stop it.
    void PushButton2_Click();
    bool IsConverting() const { return m_isConverting; }
    // Ends the running converters and starts no more; quiet leaves out the closing message.
    void RequestStop(bool quiet = false);

private:
    struct Job;
    class Slots;
    std::vector<Job> planJobs(Guard& g, int n);
    void runOneAtATime(Guard& g, std::vector<Job>& jobs, const QString& program, const QString& logFolder);
    void runSeveral(std::vector<Job>& jobs, int simultaneous, const QString& program, const QString& logFolder);
    bool beginJob(Job& job, const QString& program, const QString& logFolder);
    void endJob(Job& job);

    BatchContext m_c;
    bool m_isConverting = false;
    bool m_stopRequested = false;
    bool m_quiet = false;
    QStringList m_options;  // the converter options of the current run
};

}  // namespace qv
