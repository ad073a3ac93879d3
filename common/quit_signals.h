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

class QuitSignals : public QObject {
public:
    explicit QuitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace qv
