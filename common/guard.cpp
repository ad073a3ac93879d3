/*
 * Runs a command's numbered steps, turning any thrown exception into a counted, shown report
 * instead of ending the command.
 */
#include "common/guard.h"

#include "common/failure.h"

namespace qv {

void Guard::report(int line, const Reason& reason) {
    ++m_failures;
    m_reporter.ShowErrorReport(m_tag, line, reason);
}

bool Guard::run(int line, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        report(line, reasonOfCurrentException());
        return false;
    }
}

// A throwing test is reported and yields onFailure, which is why when gets true and jumpIf gets
// false.
bool Guard::evaluate(int line, const std::function<bool()>& test, bool onFailure) {
    try {
        return test();
    } catch (...) {
        report(line, reasonOfCurrentException());
        return onFailure;
    }
}

bool Guard::when(int line, const std::function<bool()>& test) { return evaluate(line, test, true); }

bool Guard::jumpIf(int line, const std::function<bool()>& test) { return evaluate(line, test, false); }

}  // namespace qv
