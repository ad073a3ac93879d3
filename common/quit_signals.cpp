#include "common/quit_signals.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {
namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kCount = std::size(kSignals);
struct sigaction g_previous[kCount];
bool g_caught[kCount] = {};

// Only what is safe in a signal handler: one write to our own socket.
void OnSignal(int signal) {
    const char byte = char(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);  // takes the lowest free number: fd
}

QuitSignals::QuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        // Signals that came together are one call, for the first of them.
        char bytes[16];
        int first = 0;
        for (ssize_t n; (n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0;)
            if (first == 0) first = static_cast<unsigned char>(bytes[0]);
        if (first != 0) m_heard = true;
        if (first != 0 && m_onSignal) m_onSignal(first);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // A signal the program was started ignoring stays ignored: nohup, or a
    // script's background job, asked for exactly that.
    for (size_t i = 0; i < kCount; ++i) {
        g_caught[i] = ::sigaction(kSignals[i], nullptr, &g_previous[i]) == 0 && g_previous[i].sa_handler != SIG_IGN;
        if (g_caught[i]) ::sigaction(kSignals[i], &sa, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    // Once a quit signal was heard, another one on the way out changes
    // nothing: it must not kill the program between here and its exit.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (size_t i = 0; i < kCount; ++i)
        if (g_caught[i]) ::sigaction(kSignals[i], m_heard ? &ignore : &g_previous[i], nullptr);
    m_notifier.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace qv
