/*
 * Checks the error text and how it is shown. ErrorReportText joins the description, a CR LF, an
 * "in <tag> at line N" part, two CRs and a closing request that names the contact.
 * MessageBoxErrorReporter passes that same text to a dialogs object, which FakeDialogs records.
 */
#include "app/error_report.h"
#include "common/location_tags.h"
#include "tests/support/form_harness.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ErrorReport, ExactText) {
    EXPECT_EQ(ErrorReportText("Type mismatch", tags::FormLoad, 108, "help@example.test"),
              QString("Type mismatch\r\nin Pellandor2021/08/31.Form1.Form_Load at line 108\r\r"
                      "Please email screenshot of this message to help@example.test"));
    // An empty description starts the message with the line break.
    EXPECT_EQ(ErrorReportText("", tags::FolderScan, 150, "a@b"),
              QString("\r\nin Marrowick2021/08/31.AddFolder.GetSubDirectories2016 at line 150\r\r"
                      "Please email screenshot of this message to a@b"));
}

TEST(ErrorReport, ShownAsWarningWithOneOkButton) {
    test::FakeDialogs d;
    MessageBoxErrorReporter r(d, "s@x");
    // The words of the Reason become the description part of the text, so the expected text is
    // built from the same words, tag, line and contact.
    r.ShowErrorReport(tags::ClearList, 100, Reason::Words("Permission denied"));
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].caption, "Application Error");
    EXPECT_EQ(d.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(d.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(d.messages[0].text, ErrorReportText("Permission denied", tags::ClearList, 100, "s@x"));
}
