#include "common/failure.h"

namespace qv {

Failure::Failure(QString description, int number)
    : m_description(std::move(description)), m_number(number), m_utf8(m_description.toStdString()) {}

QString describeCurrentException() {
    try {
        throw;
    } catch (const Failure& f) {
        return f.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace qv
