#include "convert/batch_run.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/deployment.h"
#include "convert/process_runner.h"
#include "convert/run_folder.h"
#include "resources/payload.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace qv {
namespace {

constexpr int kFailuresListed = 15;

void Say(BatchContext& c, const QString& text) {
    c.dialogs.messageBox(text, c.shortTitle(), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

QString OutputPathFor(const QString& source, bool option1, const QString& folderText) {
    const QString base = StripExtension(FileNamePart(source));
    const QString folder = option1 ? folderText : FolderPart(source);
    return NormalizeSeparators(folder + kSep + base + QStringLiteral(".pdf"));
}

QString OutputNames::claim(const QString& source, const QString& path, const ExistsFn& exists) {
    const QString stem = path.left(path.size() - 4);  // before ".pdf"
    QString candidate = path;
    for (int k = 2;; ++k) {
        if (const auto it = m_sourceOf.constFind(candidate); it != m_sourceOf.constEnd()) {
            if (*it == source) return candidate;
        } else if (candidate == path || !exists(candidate)) {  // the plain name may replace an earlier output
            m_sourceOf.insert(candidate, source);
            return candidate;
        }
        candidate = stem + QStringLiteral(" (%1).pdf").arg(k);
    }
}

QString CreateTemporaryOutput(const QString& output) {
    const QString folder = FolderPart(output);
    QString name = QLatin1Char('.') + FileNamePart(output) + QStringLiteral(".quorvane-XXXXXX.pdf");
    if (name.toUtf8().size() > 255) name = QStringLiteral(".quorvane-XXXXXX.pdf");  // the name bound
    return CreateUniqueFile(folder + name, 4);
}

QString FailureReason(const RowOutcome& o) {
    if (o.started && o.status == 0 && o.outputWritten) return {};
    if (!o.started || IsStartFailure(o.status)) return QStringLiteral("the converter could not be started");
    if (!o.sourceExists) return QStringLiteral("the file was not found");
    if (!o.lastLine.isEmpty()) return o.lastLine;
    if (o.status != 0) return QStringLiteral("the converter stopped with status %1").arg(o.status);
    return QStringLiteral("no PDF was written");
}

QString RunSummary(int total, const std::vector<FailedRow>& failed) {
    QString text = QStringLiteral("Done.");
    if (failed.empty()) return text;
    text += QStringLiteral("\r\n\r\n%1 of %2 files could not be converted:").arg(failed.size()).arg(total);
    const int shown = std::min<int>(int(failed.size()), kFailuresListed);
    for (int i = 0; i < shown; ++i)
        text += QStringLiteral("\r\n") + failed[size_t(i)].file + QStringLiteral(": ") + failed[size_t(i)].reason;
    if (int(failed.size()) > shown) text += QStringLiteral("\r\n...and %1 more.").arg(int(failed.size()) - shown);
    return text;
}

QString LastMeaningfulLine(const QString& logFile) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 tail = 64 * 1024;
    if (f.size() > tail) f.seek(f.size() - tail);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) return line;
    }
    return {};
}

void BatchRun::convertRow(Guard& g, int i, int n, const QString& program, const QString& runFolder,
                          OutputNames& names) {
    QString source, output;
    g.run(136, [&] { YieldToEventLoop(); });
    g.run(138, [&] { m_c.setBusy(true); });
    // A row removed meanwhile (a command reset the pointer mid-wait) is skipped.
    if (i > m_c.rows.rowCount()) return;
    g.run(140, [&] { source = m_c.rows.rowText(i); });
    g.run(142, [&] { m_c.bar.setValue(double(i) / double(n) * 100.0); });
    g.run(144, [&] { m_c.bar.setCaption(QStringLiteral("Processing: ") + FileNamePart(source)); });
    g.run(146, [&] { YieldToEventLoop(); });
    g.run(148, [&] {
        output = names.claim(source, OutputPathFor(source, m_c.option1(), m_c.folderText()));
    });
    // Absolute paths: a name starting with "-" can never read as an option.
    const QString input = QFileInfo(source).absoluteFilePath();
    const QString target = QFileInfo(output).absoluteFilePath();
    const QString log = runFolder.isEmpty() ? QString() : runFolder + QStringLiteral("/converter-%1.log").arg(i);
    QString temporary;
    RowOutcome outcome;
    QString reason;
    try {
        if (!program.isEmpty()) temporary = CreateTemporaryOutput(target);
    } catch (const Failure& f) {
        reason = f.description();  // the output folder takes no new file: say so, once per row
    }
    if (!temporary.isEmpty()) {
        g.run(160, [&] {
            outcome.status = RunAndWait(program, {input, temporary}, 0, &m_c.bar, m_c.bar.caption(),
                                        static_cast<int32_t>(std::nearbyint(m_c.bar.value())), n,
                                        RunOptions{m_c.pollIntervalMs, log, {}});
            outcome.started = !IsStartFailure(outcome.status);
        });
        outcome.outputWritten = QFileInfo(temporary).size() > 0;
        outcome.sourceExists = PathExists(source);
        if (!outcome.started || outcome.status != 0 || !outcome.outputWritten) outcome.lastLine = LastMeaningfulLine(log);
        reason = FailureReason(outcome);
        if (reason.isEmpty()) {
            try {
                ReplaceFile(temporary, target);
            } catch (const Failure& f) {
                reason = f.description();
            }
        }
        DeleteFileQuietly(temporary);  // gone already after a good rename
    } else if (reason.isEmpty()) {
        reason = FailureReason(outcome);
    }
    if (!reason.isEmpty()) m_failed.push_back({FileNamePart(source), reason});
}

void BatchRun::PushButton2_Click() {
    if (m_isConverting) return;  // 100
    Guard g(m_c.reporter, tags::StartConverting);
    m_isConverting = true;  // 102
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }  // 178
    } reset{m_isConverting};
    m_failed.clear();

    if (g.jumpIf(104, [&] { return m_c.rows.rowCount() == 0; })) {
        g.run(176, [&] { Say(m_c, QStringLiteral("No files added.")); });
        return;
    }
    if (!m_c.option1() && !m_c.option2()) {
        Say(m_c, kNoOptionMessage);
        return;
    }
    if (!g.when(106, [&] { return IsFolder(m_c.folderText()) || m_c.option2(); })) {
        g.run(174, [&] { Say(m_c, QStringLiteral("Folder does not exist. Please select another folder.")); });
        return;
    }
    g.run(108, [&] { m_c.setBusy(true); });
    g.run(110, [&] { YieldToEventLoop(); });
    g.run(112, [&] { m_c.bar.setCaption(QStringLiteral("Processing.. please wait patiently..")); });
    RunFolder folder;
    const bool deployed = DeployConverter(g, folder, PayloadBlock(), m_c.programFolder);

    int n = 0;
    g.run(134, [&] { n = m_c.rows.rowCount(); });
    OutputNames names;
    // Without a deployed converter every row reports that it could not be started.
    const QString program = deployed ? folder.converterProgram() : QString();
    const QString logFolder = folder.exists() ? folder.path() : QString();
    for (int i = 1; i <= n; ++i) convertRow(g, i, n, program, logFolder, names);

    g.run(164, [&] { folder.remove(); });
    g.run(166, [&] { m_c.setBusy(false); });
    g.run(168, [&] { m_c.bar.setValue(0); });
    g.run(170, [&] { m_c.bar.setCaption(QStringLiteral("Progress Bar")); });
    g.run(172, [&] { Say(m_c, RunSummary(n, m_failed)); });
}

}  // namespace qv
