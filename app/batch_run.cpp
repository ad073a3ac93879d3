/*
 * Runs the start button's command: it checks the list and the output choice, snapshots the rows
 * and settings into a RunPlan, offers to leave out books converted before, and starts the
 * ConversionEngine. The engine's signals become queued row marks and progress, which are drawn
 * together at most once every redrawMs. m_phase goes from Idle to Checking to Converting, then
 * through Closing back to Idle in onFinished. onFinished draws the last news, resets the bar,
 * shows the summary unless the stop was quiet, and emits finished.
 */
#include "app/batch_run.h"

#include "app/run_words.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/run/converter_options.h"
#include "convert/run/run_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <utility>
#include <algorithm>

namespace qv {
namespace {

// Shows text with the window's short title and no icon, and returns the user's answer.
MsgAnswer Say(BatchContext& c, const QString& text, MsgButtons buttons = MsgButtons::Ok) {
    // A text with a translation is shown in the user's language; any other as it is.
    const QString shown = QCoreApplication::translate("qv::BatchRun", text.toUtf8().constData());
    return c.dialogs.messageBox(shown, c.shortTitle(), MsgIcon::None, buttons);
}

}  // namespace

// Each engine signal is mapped to a mark, a progress update or the run's end.
BatchRun::BatchRun(BatchContext context, QObject* parent)
    : QObject(parent), m_c(std::move(context)), m_engine(m_c.reporter, m_c.converters) {
    m_engine.setTickInterval(m_c.tickMs);
    // Single-shot: at most one draw is pending, and scheduleDraw starts it only while the timer is
    // idle.
    m_drawTimer.setSingleShot(true);
    connect(&m_drawTimer, &QTimer::timeout, this, &BatchRun::draw);
    connect(&m_engine, &ConversionEngine::rowWaiting, this, [this](quint64 id) { mark(id, RowStatus::Waiting); });
    connect(&m_engine, &ConversionEngine::rowStarted, this, &BatchRun::onRowStarted);
    connect(&m_engine, &ConversionEngine::rowEnded, this, &BatchRun::onRowEnded);
    connect(&m_engine, &ConversionEngine::progressChanged, this, &BatchRun::onProgress);
    connect(&m_engine, &ConversionEngine::finished, this, &BatchRun::onFinished);
}

BatchRun::~BatchRun() = default;

std::optional<OutputPlace> BatchRun::checkPreconditions() {
    Guard& g = *m_guard;
    // The checks stop at the first failure: an empty list, then no output option, then a missing
    // folder.
    if (g.jumpIf(104, [&] { return m_c.rows.rowCount() == 0; })) {
        g.run(176, [&] { Say(m_c, QStringLiteral(QT_TRANSLATE_NOOP("qv::BatchRun", "No files added."))); });
        return std::nullopt;
    }
    OutputChoice choice = m_c.outputChoice();
    if (!choice) {
        Say(m_c, kNoOptionMessage);
        return std::nullopt;
    }
    // A relative folder is resolved against startFolder, so /home/u and out give /home/u/out.
    if (!choice->besideSource && !choice->folder.isEmpty())
        choice->folder = QDir(m_c.startFolder).absoluteFilePath(choice->folder);
    if (!g.when(106, [&] { return choice->besideSource || IsFolder(choice->folder); })) {
        g.run(174, [&] { Say(m_c, QStringLiteral(QT_TRANSLATE_NOOP("qv::BatchRun", "Folder does not exist. Please select another folder."))); });
        return std::nullopt;
    }
    return choice;
}

RunPlan BatchRun::plan(const OutputPlace& place) const {
    RunPlan p;
    p.place = place;
    // An injected converterOptions function wins; without one the options are read from the
    // settings.
    p.options = m_c.converterOptions ? m_c.converterOptions() : ConverterOptions(m_c.settings);
    p.simultaneous = ReadSetting(m_c.settings, keys::Simultaneous);
    p.stallLimitSeconds = ReadSetting(m_c.settings, keys::StallLimit);
    p.keepConvertedLogs = ReadSetting(m_c.settings, keys::KeepLogs);
    p.naming = ReadSetting(m_c.settings, keys::PdfNames);
    p.programFolder = m_c.programFolder;
    const int n = m_c.rows.rowCount();  // read once: rows added meanwhile wait for the next run
    for (int i = 1; i <= n; ++i) p.rows.push_back({m_c.rows.rowId(i), m_c.rows.rowText(i)});
    JobRows& rows = m_c.rows;
    // The list is held by reference, so the engine asks the live list, not the snapshot.
    p.wanted = [&rows](quint64 id) { return rows.hasRowId(id); };  // a row removed meanwhile is skipped
    return p;
}

void BatchRun::PushButton2_Click() {
    if (m_phase == Phase::Converting) {  // during a run the button stops it, once the user agrees
        // stopRequested keeps a later click from asking again once a stop is under way.
        if (!m_engine.stopRequested() && Say(m_c, kStopQuestion, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
            RequestStop();
        return;
    }
    if (m_phase != Phase::Idle) return;  // a message of this command is still open
    // Checking turns away clicks while a precondition message is open.
    m_phase = Phase::Checking;
    m_quiet = false;
    // A fresh guard is made for each run; the handlers below dereference m_guard, so it must exist
    // before the engine starts.
    m_guard.emplace(m_c.reporter, tags::StartConverting);
    const std::optional<OutputPlace> place = checkPreconditions();
    if (!place) {
        m_phase = Phase::Idle;  // the last run's marks stay
        return;
    }
    m_c.rows.clearRowStatuses();
    // The logs are cleared along with the statuses, so logOf never returns an older run's path.
    m_logs.clear();
    RunPlan p = plan(*place);
    leaveOutConvertedBefore(p);  // asked before anything shows the run as started
    Guard& g = *m_guard;
    g.run(108, [&] {
        m_c.setBusy(true);
        m_c.setButtonCaption(kStopCaption);
    });
    // Nothing to yield for: the click returns as soon as the engine has the run.
    g.run(112, [&] { m_c.bar.setCaption(tr("Processing.. please wait patiently..")); });
    m_rows = int(p.rows.size());
    m_settled = 0;
    // The phase is set before start, so onProgress's phase check lets the engine's reports
    // through.
    m_phase = Phase::Converting;
    m_engine.start(std::move(p));
}

// Asks once whether books converted before, and unchanged since, are to be
// converted again (No leaves them out).
void BatchRun::leaveOutConvertedBefore(RunPlan& p) {
    m_history.reset();
    // With no history folder the plan has no history and no row is marked.
    if (m_c.historyFolder.isEmpty()) return;
    m_history = std::make_unique<ConversionHistory>(m_c.historyFolder);
    p.history = m_history.get();
    if (!m_history->setAsideNotice().isEmpty() && !m_historyNoticeShown) {
        m_historyNoticeShown = true;
        Say(m_c, m_history->setAsideNotice());
    }
    // Three of ten converted before asks about 3 of 10; Yes clears every row's convertedBefore
    // flag.
    const int before = MarkConvertedBefore(p, *m_history);
    if (before == 0) return;
    if (Say(m_c, ConvertAgainQuestion(before, int(p.rows.size())), MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
        for (RunRow& row : p.rows) row.convertedBefore = false;
}

// With intervalMs 100, 30 ms since the last drawing waits 70, 120 waits 0 and -1 waits 0; an
// interval of 0 or less never waits.
qint64 RedrawWait(qint64 sinceLastMs, int intervalMs) {
    if (intervalMs <= 0 || sinceLastMs < 0 || sinceLastMs >= intervalMs) return 0;
    return intervalMs - sinceLastMs;
}

void BatchRun::onRowStarted(quint64 id) {
    m_guard->run(138, [&] { m_c.setBusy(true); });
    mark(id, RowStatus::Converting);
}

void BatchRun::onRowEnded(const RowResult& r) {
    // Every end is counted, a skipped row's too.
    ++m_settled;
    if (!r.log.isEmpty()) m_logs.insert(r.id, r.log);
    switch (r.end) {
        case RowEnd::Converted: mark(r.id, RowStatus::Converted, RenamedNote(r.output, r.renamedFrom)); break;
        case RowEnd::Failed: mark(r.id, RowStatus::Failed, r.reason.inUsersLanguage()); break;
        // A row that was not converted returns to NotStarted and shows its reason.
        case RowEnd::NotConverted: mark(r.id, RowStatus::NotStarted, r.reason.inUsersLanguage()); break;
        case RowEnd::ConvertedBefore: mark(r.id, RowStatus::ConvertedBefore, r.output); break;
        case RowEnd::Skipped: break;  // the row is gone
    }
}

void BatchRun::mark(quint64 id, RowStatus status, const QString& reason) {
    // Marks are queued, not applied: draw hands them to the list in the order they arrived.
    m_marks.push_back({id, status, reason});
    scheduleDraw();
}

void BatchRun::onProgress(const RunProgress& p) {
    if (m_phase != Phase::Converting) return;
    // Only the latest report is kept; an undrawn earlier one is replaced.
    m_progress = p;
    scheduleDraw();
}

void BatchRun::scheduleDraw() {
    if (m_drawTimer.isActive()) return;  // the news is drawn when it fires
    // A bar never drawn passes -1, so the first news is drawn at once.
    const qint64 wait = RedrawWait(m_sinceDraw.isValid() ? m_sinceDraw.elapsed() : -1, m_c.redrawMs);
    if (wait == 0) draw();
    else m_drawTimer.start(int(wait));
}

// The marks in the order they came, then the latest bar and caption.
void BatchRun::draw() {
    // Stopping the timer lets onFinished force a draw with none firing later.
    m_drawTimer.stop();
    m_sinceDraw.start();
    // This is read before std::exchange empties the queue for the marks that arrive next.
    const bool started = std::any_of(m_marks.begin(), m_marks.end(),
                                     [](const Mark& m) { return m.status == RowStatus::Converting; });
    for (const Mark& m : std::exchange(m_marks, {})) m_c.rows.setRowStatus(m.id, m.status, m.reason);
    // When a row has just started and no report is pending, the bar is set from the settled count.
    if (started && !m_progress) m_guard->run(142, [&] { m_c.bar.setValue(BarValue(m_settled, {}, m_rows)); });
    if (const std::optional<RunProgress> p = std::exchange(m_progress, std::nullopt); p && m_phase == Phase::Converting)
        showProgress(*p);
}

void BatchRun::showProgress(const RunProgress& p) {
    m_c.bar.setValue(p.barValue());
    if (p.running.empty()) return;
    QStringList names;
    for (const RunningBook& b : p.running) names << b.name;
    const RunningBook& only = p.running.front();
    // Only a single running book that has reported gets a percent: fraction 0.426 gives 42,
    // truncated.
    const std::optional<int> percent =
        p.running.size() == 1 && only.reported ? std::optional<int>(int(only.fraction * 100)) : std::nullopt;
    // One book's caption is whole; several names are cut to the bar's width.
    const auto whole = [](const QString& text, const QString& suffix) { return text + suffix; };
    const auto fitted = [this](const QString& text, const QString& suffix) { return m_c.bar.fitted(text, suffix); };
    const QString left = p.secondsLeft ? TimeLeftText(*p.secondsLeft) : QString();
    const QString caption = p.running.size() == 1 ? RunCaption(names, percent, p.ticksSinceMove, whole, left)
                                                  : RunCaption(names, percent, p.ticksSinceMove, fitted, left);
    m_guard->run(144, [&] { m_c.bar.setCaption(caption); });
}

void BatchRun::onFinished(const RunResult& r) {
    draw();  // the run's last news, exactly
    m_phase = Phase::Closing;
    m_result = r;
    Guard& g = *m_guard;
    g.run(166, [&] { m_c.setBusy(false); });
    g.run(168, [&] { m_c.bar.setValue(0); });
    g.run(170, [&] { m_c.bar.setCaption(tr("Progress Bar")); });
    m_phase = Phase::Idle;  // over before its closing message shows
    m_c.setButtonCaption(kStartCaption);
    // A quit asked for meanwhile (even while a report above was open) shows nothing more.
    if (!m_quiet && m_c.desktop && WantsRunNotice(r.elapsedMs, m_c.windowActive(), m_c.noticeAfterMs))
        m_c.desktop->notify(RunNoticeSummary(), RunNoticeBody(r.converted, r.failed));
    if (!m_quiet) g.run(172, [&] { closingMessage(r); });
    // m_quiet is cleared so the next run starts with its closing message.
    m_quiet = false;
    emit finished();
}

void BatchRun::RequestStop(bool quiet) {
    if (!IsConverting()) return;
    // Quiet is sticky: a later non-quiet stop still keeps the closing message away.
    m_quiet = m_quiet || quiet;
    m_engine.stop();
}

void BatchRun::closingMessage(const RunResult& r) {
    std::vector<FailedRow> failed;  // in row order
    for (const RowResult& row : r.rows)
        if (row.end == RowEnd::Failed) failed.push_back({FileNamePart(row.source), row.reason.inUsersLanguage()});
    const QString text = RunSummary(int(r.rows.size()), failed, r.stopped, r.converted, r.convertedBefore);
    // The open-folder button needs a chosen folder, a converted book and a shell.
    const bool offerFolder = !r.place.besideSource && r.converted > 0 && m_c.shell;
    if (Say(m_c, text, offerFolder ? MsgButtons::OkOpenFolder : MsgButtons::Ok) == MsgAnswer::OpenFolder) openResults(r);
}

// The folder with the first PDF selected where the file manager can, else the folder.
void BatchRun::openResults(const RunResult& r) {
    const auto first = std::find_if(r.rows.begin(), r.rows.end(), [](const RowResult& row) { return row.end == RowEnd::Converted; });
    // Failing that (no desktop, no converted row, or showItems returning false), the folder opens
    // through the shell, which is present whenever the button was offered.
    if (m_c.desktop && first != r.rows.end() && m_c.desktop->showItems({first->output})) return;
    m_c.shell->openUrl(QUrl::fromLocalFile(QDir(r.place.folder).absolutePath()));
}

QString BatchRun::logOf(quint64 id) const {
    const QString log = m_logs.value(id);
    // Only a kept log whose file still exists is returned.
    return !log.isEmpty() && QFileInfo(log).isFile() ? log : QString();
}

}  // namespace qv
