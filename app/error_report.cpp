/*
 * Builds the error report's text and shows it through the dialogs; the phrases are translated in
 * the qv::ErrorReport context.
 */
#include "app/error_report.h"

#include <QCoreApplication>

namespace qv {

QString ErrorReportText(const QString& description, const QString& tag, int line,
                        const QString& supportAddress) {
    // The tag is followed directly by the translated phrase, with no separator added here.
    return description + QStringLiteral("\r\n") + tag + QCoreApplication::translate("qv::ErrorReport", "at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QCoreApplication::translate("qv::ErrorReport", "Please email screenshot of this message to ") + supportAddress;
}

void MessageBoxErrorReporter::ShowErrorReport(const QString& tag, int line, const Reason& reason) {
    m_dialogs.messageBox(ErrorReportText(reason.inUsersLanguage(), tag, line, m_support),
                         QCoreApplication::translate("qv::ErrorReport", "Application Error"),
                         MsgIcon::Warning, MsgButtons::Ok);
}

}  // namespace qv
