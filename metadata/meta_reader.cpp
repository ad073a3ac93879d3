/*
 * Drives one reader process that answers one request line per book. read queues books, and pump
 * starts the process or sends the next book. onOutput splits the output into answers, and each
 * answer, deadline or exit ends in factsRead for the current book. One timer guards start-up and
 * each book, another ends an idle reader, and endProcess clears all per-process state before any
 * restart.
 */
#include "metadata/meta_reader.h"

#include <QDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qv {
namespace {

// Its own process group, dead with this program, and no more address space than allowed.
void BoundChild(QProcess& process, qint64 memoryBytes) {
    const pid_t parent = ::getpid();
    const rlim_t limit = rlim_t(memoryBytes);
    // Runs in the child before the program starts. Its own group lets endProcess kill the reader's
    // children too, and the parent check covers a parent that died before the death signal was
    // set.
    process.setChildProcessModifier([parent, limit] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
    });
}

}  // namespace

MetaReader::MetaReader(ReaderLaunch launch, CoverWanted cover, ReaderLimits limits, QObject* parent)
    : QObject(parent), m_launch(std::move(launch)), m_cover(cover), m_limits(limits) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &MetaReader::onDeadline);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (idle()) endProcess();
    });
}

MetaReader::~MetaReader() { endProcess(); }

qint64 MetaReader::processId() const { return m_process ? m_process->processId() : 0; }

void MetaReader::read(quint64 id, const QString& path) {
    m_queue.push_back({id, path});
    // A book already running, or a pump already queued, will reach this book later.
    if (m_current || m_pumpQueued) return;
    // A reader that cannot start is heard of at once: never inside this call.
    m_pumpQueued = true;
    QTimer::singleShot(0, this, &MetaReader::pump);
}

void MetaReader::pump() {
    m_pumpQueued = false;
    if (!m_process) start();
    else if (m_ready && !m_current) sendNext();
}

void MetaReader::start() {
    if (m_queue.empty()) return;
    m_own = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvane-reader-XXXXXX"));
    QProcessEnvironment env = m_launch.environment;
    env.insert(QStringLiteral("CALIBRE_CONFIG_DIRECTORY"), m_own->path());
    env.insert(QStringLiteral("TMPDIR"), m_own->path());
    m_process = new QProcess(this);
    m_process->setProgram(m_launch.program);
    m_process->setArguments(m_launch.arguments);
    m_process->setProcessEnvironment(env);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    BoundChild(*m_process, m_limits.memoryBytes);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &MetaReader::onOutput);
    connect(m_process, &QProcess::finished, this, &MetaReader::onEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A program that fails to start emits no finished, so it is treated as having ended here.
        if (e == QProcess::FailedToStart) onEnded();
    });
    m_deadline.start(m_limits.msToStart);
    m_process->start();
}

void MetaReader::sendNext() {
    m_current.reset();
    while (!m_queue.empty() && m_wanted && !m_wanted(m_queue.front().id)) m_queue.pop_front();
    if (m_queue.empty()) {
        // With nothing left, the idle timer runs; its handler ends the reader only if no book has
        // arrived in the meantime.
        m_idle.start(m_limits.idleMs);
        return;
    }
    m_idle.stop();
    m_current = m_queue.front();
    m_queue.pop_front();
    m_process->write(RequestLine(m_current->id, m_current->path, m_cover));
    m_deadline.start(m_limits.msPerBook);
}

void MetaReader::onOutput() {
    // A listener of factsRead may end or restart the reader during onAnswer, so the loop stops
    // once m_process is no longer this process.
    QProcess* process = m_process;
    m_partial += process->readAllStandardOutput();
    qsizetype end;
    while (m_process == process && (end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        onAnswer(line);
    }
    // A partial line longer than longestAnswer, 32 MiB by default, ends the reader and gives up
    // the current book.
    if (m_process == process && m_partial.size() > m_limits.longestAnswer) {
        endProcess();
        if (m_current) giveUpCurrent(FactsProblem::Broken, QStringLiteral("too large to read"));
        startAgainOrGiveUp();
    }
}

void MetaReader::onAnswer(QByteArrayView line) {
    const ReaderAnswer answer = ParseAnswer(line);
    if (answer.kind == ReaderAnswer::Kind::Ready && !m_ready) {
        m_ready = true;
        m_deadline.stop();
        sendNext();
    } else if (answer.kind == ReaderAnswer::Kind::Book && m_current && answer.id == m_current->id) {
        m_failedStarts = 0;
        m_deadline.stop();
        const quint64 id = m_current->id;
        m_current.reset();
        emit factsRead(id, answer.facts);
        // m_current is cleared before the emit, so a listener that calls read only queues a pump.
        // sendNext runs here only while the reader still stands.
        if (m_process && !m_current) sendNext();
    }
}

// The reader ended by itself: the book it was reading ended it.
void MetaReader::onEnded() {
    // m_ready is read before endProcess clears it, so a reader that ended before its Ready line
    // counts as a failed start.
    const bool wasReady = m_ready;
    endProcess();
    if (m_current) giveUpCurrent(FactsProblem::ReaderStopped);
    if (!wasReady) ++m_failedStarts;
    startAgainOrGiveUp();
}

void MetaReader::onDeadline() {
    const bool wasReady = m_ready;
    endProcess();
    // With the default 10000 ms, the detail reads "10". A deadline before Ready has no current
    // book, so it only counts a failed start.
    if (m_current) giveUpCurrent(FactsProblem::TooSlow, QString::number(m_limits.msPerBook / 1000));
    if (!wasReady) ++m_failedStarts;
    startAgainOrGiveUp();
}

void MetaReader::endProcess() {
    m_deadline.stop();
    m_idle.stop();
    if (!m_process) return;
    // The pointer is cleared and its signals cut first, so the killed process reports nothing
    // back. deleteLater is used because this may run inside the process's own signal.
    QProcess* process = std::exchange(m_process, nullptr);
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // The negative pid reaches the whole group set up in BoundChild.
        if (const qint64 pid = process->processId(); pid > 0) {
            ::kill(-pid_t(pid), SIGKILL);
            ::kill(pid_t(pid), SIGKILL);  // before it made its own group
        }
        process->waitForFinished(3000);
    }
    process->deleteLater();
    m_own.reset();
    m_ready = false;
    m_partial.clear();
}

void MetaReader::giveUpCurrent(FactsProblem problem, const QString& detail) {
    const Book book = *m_current;
    m_current.reset();
    BookMeta facts;
    facts.problem = problem;
    facts.detail = detail;
    emit factsRead(book.id, facts);
}

void MetaReader::startAgainOrGiveUp() {
    if (m_process) return;  // a listener asked for more and started it
    // With the default of 2, two failed starts in a row give up the queue. start does nothing when
    // the queue is empty.
    if (m_failedStarts < m_limits.startsBeforeGivingUp) {
        start();
        return;
    }
    // Every book waiting is told; a book asked for later tries again.
    m_failedStarts = 0;
    while (!m_queue.empty()) {
        m_current = m_queue.front();
        m_queue.pop_front();
        // Each waiting book that is still wanted gets NoReader. The counter is reset, so a later
        // read starts afresh.
        if (!m_wanted || m_wanted(m_current->id)) giveUpCurrent(FactsProblem::NoReader);
        m_current.reset();
    }
}

}  // namespace qv
