/*
 * Builds the failures that guarded steps throw, and turns whatever exception is in flight back
 * into English words or a reason, so reporters need not know what was thrown.
 */
#include "common/failure.h"

#include <cerrno>

namespace qv {

Failure::Failure(QString description, int number)
    : m_reason(Reason::Words(description)), m_description(std::move(description)), m_number(number),
      m_utf8(m_description.toStdString()) {}

Failure::Failure(Reason reason, int number)
    : m_reason(std::move(reason)), m_description(m_reason.english()), m_number(number),
      m_utf8(m_description.toStdString()) {}

// ENOENT and ENOTDIR take the caller's "missing" number; any errno other than these four, such as
// ENOSPC, gives InvalidProcedureCall (5).
int ErrorNumberForErrno(int e, int missing) {
    if (e == ENOENT || e == ENOTDIR) return missing;
    if (e == EACCES || e == EPERM) return err::PermissionDenied;
    return err::InvalidProcedureCall;
}

QString describeCurrentException() {
    try {
        // Must be called inside a catch handler: it rethrows the exception being handled so it can
        // be sorted by type.
        throw;
    } catch (const Failure& f) {
        return f.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

Reason reasonOfCurrentException() {
    try {
        throw;
    } catch (const Failure& f) {
        return f.reason();
    } catch (...) {
        return Reason::Words(describeCurrentException());
    }
}

}  // namespace qv
