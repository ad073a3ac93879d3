#pragma once
// SIGTERM (a logout, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal went
// away) become one call on the event loop, with the signal's number, where
// the run can end its converters properly before the program ends. Signals
// the program was started ignoring stay ignored.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace qv {

// Opens /dev/null on any of descriptors 0, 1 and 2 that the program was
// started without: a descriptor opened later (the signals' own socket, a
// pipe) would otherwise take its number, and whatever writes to stdout or
// stderr would write into it. Call first thing in main().
void OpenClosedStandardStreams();

class QuitSignals : public QObject {
public:
    explicit QuitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_heard = false;  // a quit signal came: the program is on its way out
};

}  // namespace qv
