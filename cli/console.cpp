#include "cli/console.h"

#include "cli/run_report.h"

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

constexpr qint64 kRedrawMs = 100;
constexpr char kClearLine[] = "\r\033[K";

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// All of it, or as much as the reader takes before it goes away; the error
// that stopped it otherwise (a full disk), 0 when there was none.
int WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A stream another program made non-blocking (they share its mode): wait until it takes more.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            return errno;
        }
        if (n < 0 && (errno == EPIPE || errno == EBADF)) return 0;  // a closed pipe or stream: nobody is reading
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

}  // namespace

class StreamWriter {
public:
    StreamWriter() : m_state(std::make_shared<State>()) {
        std::thread([state = m_state] { Run(*state); }).swap(m_thread);
    }
    ~StreamWriter() {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->closing = true;
        }
        m_state->wake.notify_one();
        if (!m_abandoned) {
            m_thread.join();
            return;
        }
        // An abandoned writer may be blocked for good: it gets a moment to
        // finish, then keeps its own state alive while the process ends without it.
        std::unique_lock lock(m_state->mutex);
        m_state->drained.wait_for(lock, std::chrono::seconds(2), [&] { return m_state->done; });
        lock.unlock();
        m_thread.detach();
    }
    void push(int fd, QByteArray bytes) {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->queue.emplace_back(fd, std::move(bytes));
            ++m_state->unwritten;
        }
        m_state->wake.notify_one();
    }
    void abandon() { m_abandoned = true; }
    // Waits until everything pushed so far is written or given up.
    WriteFailure flush() {
        std::unique_lock lock(m_state->mutex);
        m_state->drained.wait(lock, [&] { return m_state->unwritten == 0; });
        return m_state->failure;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable drained;
        std::deque<std::pair<int, QByteArray>> queue;
        bool closing = false;
        bool done = false;  // closing, and everything written
        int unwritten = 0;  // pushed, not yet written
        WriteFailure failure;
    };
    static void Run(State& state) {
        std::unique_lock lock(state.mutex);
        for (;;) {
            state.wake.wait(lock, [&] { return !state.queue.empty() || state.closing; });
            if (state.queue.empty()) {
                state.done = true;
                state.drained.notify_all();
                return;
            }
            auto [fd, bytes] = std::move(state.queue.front());
            state.queue.pop_front();
            lock.unlock();
            const int error = WriteAll(fd, bytes);
            lock.lock();
            if (error != 0 && state.failure.error == 0) state.failure = {fd, error};
            --state.unwritten;
            state.drained.notify_all();
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
    bool m_abandoned = false;
};

Console::Console(bool showProgress) : m_writer(std::make_unique<StreamWriter>()), m_showProgress(showProgress) {}

Console::~Console() = default;

void Console::abandon() { m_writer->abandon(); }

WriteFailure Console::flush() { return m_writer->flush(); }

void Console::write(int fd, const QByteArray& bytes) { m_writer->push(fd, bytes); }

void Console::out(const QByteArray& line) {
    clearProgress();
    write(STDOUT_FILENO, line + '\n');
}

void Console::error(const QString& text) {
    clearProgress();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    write(STDERR_FILENO, QStringLiteral("quorvane: %1\n").arg(lines).toUtf8());
}

void Console::note(const QByteArray& line) {
    clearProgress();
    write(STDERR_FILENO, line + '\n');
}

void Console::progress(const RunProgress& progress) {
    if (!m_showProgress) return;
    if (m_lastDraw.isValid() && m_lastDraw.elapsed() < kRedrawMs) return;
    const QString line = ProgressLine(progress, TerminalColumns());
    if (m_drawn && line == m_line) return;  // every tick reports; a slow link need not see the same line again
    m_lastDraw.start();
    m_line = line;
    write(STDERR_FILENO, kClearLine + line.toUtf8());
    m_drawn = true;
}

void Console::clearProgress() {
    if (!m_drawn) return;
    write(STDERR_FILENO, kClearLine);
    m_drawn = false;
}

void ConsoleReporter::ShowErrorReport(const QString&, int line, const Reason& reason) {
    m_console.error(QCoreApplication::translate("qv::Headless", "step %1 failed: %2").arg(line).arg(reason.inUsersLanguage()));
}

}  // namespace qv
