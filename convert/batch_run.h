#pragma once
// "Start Converting": deploys the converter, converts every row of the job
// list to a PDF with one converter process per row, shows progress, removes
// the converter and says how it went.
#include "common/guard.h"
#include "common/job_rows.h"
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

// Within one run, a different source that maps to an output path already
// produced gets " (2)", " (3)"... before ".pdf"; the same source keeps its path.
class OutputNames {
public:
    QString claim(const QString& source, const QString& path);

private:
    QMap<QString, QString> m_sourceOf;  // output path -> source
};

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
