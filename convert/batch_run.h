#pragma once
// "Start Converting": deploys the converter, converts every row of the job
// list to a PDF with one converter process per row, shows progress, removes
// the converter and says how it went.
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
    std::function<bool()> option1;       // "Save results to this folder:"
    std::function<bool()> option2;       // "Save results in folder of original file"
    std::function<QString()> folderText;  // the output folder
    std::function<void(bool)> setBusy;
    std::function<QString()> shortTitle;
    QString programFolder;
    int pollIntervalMs = 100;
};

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

// "Done." alone, or followed by how many of how many failed and why.
QString RunSummary(int total, const std::vector<FailedRow>& failed);

// The last non-empty line a converter wrote to its log.
QString LastMeaningfulLine(const QString& logFile);

inline const QString kNoOptionMessage = QStringLiteral(
    "Please choose where to save the results: \"Save results to this folder:\" or \"Save results in folder of "
    "original file\".");

class BatchRun {
public:
    explicit BatchRun(BatchContext context) : m_c(std::move(context)) {}
    void PushButton2_Click();
    bool IsConverting() const { return m_isConverting; }
    const std::vector<FailedRow>& lastFailures() const { return m_failed; }

private:
    void convertRow(Guard& g, int i, int n, const QString& program, const QString& runFolder, OutputNames& names);

    BatchContext m_c;
    bool m_isConverting = false;
    std::vector<FailedRow> m_failed;
};

}  // namespace qv
