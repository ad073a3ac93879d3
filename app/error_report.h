#pragma once
#include "common/guard.h"
#include "common/seams.h"

namespace qv {

// The report's text: description (in the user's language), "\r\n", tag,
// "at line N", "\r\r", the e-mail request.
QString ErrorReportText(const QString& description, const QString& tag, int line,
                        const QString& supportAddress);

// Shows the report as a warning box captioned "Application Error" with one OK button.
class MessageBoxErrorReporter : public ErrorReporter {
public:
    MessageBoxErrorReporter(Dialogs& dialogs, QString supportAddress)
        : m_dialogs(dialogs), m_support(std::move(supportAddress)) {}
    void ShowErrorReport(const QString& tag, int line, const Reason& reason) override;

private:
    Dialogs& m_dialogs;
    QString m_support;
};

}  // namespace qv
