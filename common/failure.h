#pragma once
// A failure of one step. Guarded operations catch it, show the error report
// with its description and go on with the next step.
#include "common/reason.h"

#include <QString>
#include <exception>
#include <string>

namespace qv {

class Failure : public std::exception {
public:
    explicit Failure(QString description, int number = 5);
    // One of the program's own reasons, which the report words in the user's language.
    Failure(Reason reason, int number);
    const Reason& reason() const { return m_reason; }
    const QString& description() const { return m_description; }  // in English
    int number() const { return m_number; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    Reason m_reason;
    QString m_description;
    int m_number;
    std::string m_utf8;
};

// Run-time error numbers kept from the original program's vocabulary.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
}

// One map from a system error (errno) to an error number. What "missing"
// means depends on the caller: a file that is not there is FileNotFound, a
// folder that cannot be listed because it is not there is PathNotFound.
int ErrorNumberForErrno(int errnoValue, int missing);

// Turns a Qt call's false return into a failure of the current step.
inline void check(bool ok, const QString& description, int number = err::InvalidProcedureCall) {
    if (!ok) throw Failure(description, number);
}

// The description of whatever was thrown (Failure, std::exception, anything).
QString describeCurrentException();
// The same as a reason: a Failure's own, else the description's words.
Reason reasonOfCurrentException();

}  // namespace qv
