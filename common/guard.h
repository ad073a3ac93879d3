#pragma once
// Numbered steps with continue-after-failure: every guarded command (start-up,
// the buttons, the folder walk) runs its actions through one Guard.
#include "common/reason.h"

#include <QString>
#include <functional>

namespace qv {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Shows the report modally and returns when it is closed; the reporter words the reason.
    virtual void ShowErrorReport(const QString& tag, int line, const Reason& reason) = 0;
};

class Guard {
public:
    Guard(ErrorReporter& reporter, QString tag) : m_reporter(reporter), m_tag(std::move(tag)) {}

    // One action of a line. A failure is reported and the caller goes on with
    // the next action; returns false when the action failed.
    bool run(int line, const std::function<void()>& action);

    // A test that guards actions: a failing test counts as passed, so the
    // guarded actions run next.
    bool when(int line, const std::function<bool()>& test);

    // A test whose only consequence is a jump (end the command, go to a line):
    // the jump is not an action, so a failing test falls through to the next line.
    bool jumpIf(int line, const std::function<bool()>& test);

    void report(int line, const Reason& reason);
    int failures() const { return m_failures; }

private:
    bool evaluate(int line, const std::function<bool()>& test, bool onFailure);

    ErrorReporter& m_reporter;
    QString m_tag;
    int m_failures = 0;
};

}  // namespace qv
