// What the headless command prints, by table: a book's line and JSON object,
// the summary, the progress line, and the exit status.
#include "cli/run_report.h"
#include "tests/support/fakes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qv;

TEST(RunReport, ControlCharactersAreShownEscaped) {
    const struct {
        QString text, shown;
    } cases[] = {
        {"plain name.lit", "plain name.lit"},
        {"new\nline", "new\\nline"},
        {"cr\r\ttab", "cr\\r\\ttab"},
        {"esc\x1B[31m", "esc\\x1B[31m"},
        {"del\x7F", "del\\x7F"},
        {QString::fromUtf8("next\u0085line"), "next\\x85line"},
        {QString::fromUtf8("sep\u2028par\u2029"), "sep\\u2028par\\u2029"},
        {QString::fromUtf8("evil\u202Etxt.lit"), "evil\\u202Etxt.lit"},
        {QString::fromUtf8("\u200E\u200F\u061C"), "\\u200E\\u200F\\u061C"},
        {QString::fromUtf8("\u202A\u202B\u202C\u202D"), "\\u202A\\u202B\\u202C\\u202D"},
        {QString::fromUtf8("\u2066\u2067\u2068\u2069"), "\\u2066\\u2067\\u2068\\u2069"},
        {QString::fromUtf8("joiner\u200Dkept \u2065\u206A \u2029x"), QString::fromUtf8("joiner\u200Dkept \u2065\u206A \\u2029x")},
        {QString::fromUtf8("Étoiles de Žižkov \\ \"q\""), QString::fromUtf8("Étoiles de Žižkov \\ \"q\"")},
    };
    for (const auto& c : cases) EXPECT_EQ(OneLine(c.text), c.shown);
}

TEST(RunReport, EachBookIsOneLineAndOneObject) {
    const struct {
        // Brace order in the table is number, source, output, RowEnd and Reason, then optionally
        // the log path (row 8) and renamedFrom (row 10).
        RowResult row;
        QString line;
        // NotConverted and Skipped both report as "skipped", and ConvertedBefore as "converted
        // before".
        QString status;
    } cases[] = {
        {{1, "/b/a.lit", "/o/a.pdf", RowEnd::Converted, {}}, "converted: /b/a.lit -> /o/a.pdf", "converted"},
        {{2, "/b/new\nline.lit", "/o/new\nline.pdf", RowEnd::Converted, {}},
         "converted: /b/new\\nline.lit -> /o/new\\nline.pdf", "converted"},
        {{3, "/b/say \"hi\".lit", "/o/say \"hi\".pdf", RowEnd::Failed, Reason::Words("ValueError: not a LIT book")},
         "failed: /b/say \"hi\".lit: ValueError: not a LIT book", "failed"},
        {{4, "/b/-x.lit", "/o/-x.pdf", RowEnd::Failed, Reason::Words("Traceback:\nline two")},
         "failed: /b/-x.lit: Traceback:\\nline two", "failed"},
        {{5, "/b/c.lit", "/o/c.pdf", RowEnd::NotConverted, Reason(ReasonCode::NotStarted)},
         "skipped: /b/c.lit: not started: the run was stopped", "skipped"},
        {{6, "/b/d.lit", "/o/d.pdf", RowEnd::Skipped, {}}, "skipped: /b/d.lit", "skipped"},
        {{7, "/b/e.lit", "/o/e.pdf", RowEnd::ConvertedBefore, {}}, "converted before: /b/e.lit -> /o/e.pdf",
         "converted before"},
        {{8, "/b/f.lit", "/o/f.pdf", RowEnd::Failed, Reason(ReasonCode::NoPdf), "/s/logs/r/0008 f.lit.log"},
         "failed: /b/f.lit: no PDF was written", "failed"},
        {{9, "/b/gpj.\u202Eexe.lit", "/o/gpj.\u202Eexe.pdf", RowEnd::Converted, {}},
         "converted: /b/gpj.\\u202Eexe.lit -> /o/gpj.\\u202Eexe.pdf", "converted"},
        {{10, "/b/0010.lit", "/o/Who_ - AC_DC.pdf", RowEnd::Converted, {}, {}, "Who? - AC/DC.pdf"},
         "converted: /b/0010.lit -> /o/Who_ - AC_DC.pdf", "converted"},
    };
    for (const auto& c : cases) {
        // The line gives " -> output" for converted ends and ": reason" for failed or
        // not-converted ones. Row 10 shows that renamedFrom never appears in the line.
        EXPECT_EQ(RowLine(c.row), c.line);
        const QByteArray json = RowJson(c.row);
        // A newline inside a path or reason, as in rows 2 and 4, must stay escaped in the JSON so
        // that each book is exactly one output line.
        EXPECT_FALSE(json.contains('\n')) << json.constData();
        QJsonParseError error{};
        const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
        // Four keys are always expected, plus one for a non-empty log and one for a non-empty
        // renamedFrom, so rows 8 and 10 each expect five.
        EXPECT_EQ(o.size(), 4 + !c.row.log.isEmpty() + !c.row.renamedFrom.isEmpty()) << json.constData();
        // A missing key reads as an empty string, so these checks also hold when log or
        // renamed_from is left out.
        EXPECT_EQ(o["log"].toString(), c.row.log);
        EXPECT_EQ(o["renamed_from"].toString(), c.row.renamedFrom);
        EXPECT_EQ(o["source"].toString(), c.row.source);
        EXPECT_EQ(o["status"].toString(), c.status);
        EXPECT_EQ(o["output"].toString(), c.row.output);
        // The JSON reason is the plain English text, while the line shows it escaped (row 4).
        EXPECT_EQ(o["reason"].toString(), c.row.reason.english());
    }
}

TEST(RunReport, AnUndecodablePathIsAFailedBookNamedWithItsBytes) {
    // Undecodable bytes and the newline both appear as \xHH escapes, both in the line and in the
    // JSON source.
    const RowResult row = UndecodableRow("/b/caf\xE9\n.lit");
    EXPECT_EQ(row.end, RowEnd::Failed);
    EXPECT_EQ(RowLine(row),
              "failed: /b/caf\\xE9\\x0A.lit: the name is not valid UTF-8; rename it, for example with convmv");
    EXPECT_EQ(QJsonDocument::fromJson(RowJson(row)).object()["source"].toString(), "/b/caf\\xE9\\x0A.lit");
}

TEST(RunReport, TheSummaryCountsEveryBook) {
    RunResult result;
    result.converted = 3;
    result.failed = 1;
    result.notConverted = 2;
    // Going by the expectations, the second argument adds to failed (1 + 2 = 3), and 12449 is
    // milliseconds, shown as 12.4 s. The total is 3 + 3 + 2 = 8.
    const Tally tally = TallyOf(result, 2, 12449);
    EXPECT_EQ(tally.total(), 8);
    EXPECT_EQ(SummaryLine(tally), "3 converted, 3 failed, 2 skipped in 12.4 s");
    EXPECT_EQ(SummaryLine(Tally{1, 0, 0, 40}), "1 converted, 0 failed, 0 skipped in 0.0 s");
    // The fifth Tally field, converted before, shows in the line only when it is non-zero.
    EXPECT_EQ(SummaryLine(Tally{1, 0, 0, 40, 6}), "1 converted, 0 failed, 0 skipped, 6 converted before in 0.0 s");
    const QJsonObject o = QJsonDocument::fromJson(SummaryJson(tally)).object();
    // Unlike the line, the JSON always has six keys, including converted_before at 0 and summary
    // set to true.
    EXPECT_EQ(o.size(), 6);
    EXPECT_EQ(o["converted_before"].toInt(-1), 0);
    EXPECT_TRUE(o["summary"].toBool());
    EXPECT_EQ(o["converted"].toInt(-1), 3);
    EXPECT_EQ(o["failed"].toInt(-1), 3);
    EXPECT_EQ(o["skipped"].toInt(-1), 2);
    EXPECT_DOUBLE_EQ(o["seconds"].toDouble(-1), 12.4);
}

TEST(RunReport, ExitStatusFromTheCountsAndTheSignal) {
    const struct {
        Tally tally;
        int signal;
        int status;
    } cases[] = {
        {{3, 0, 0}, 0, 0},  {{2, 1, 0}, 0, 1},  {{0, 0, 2}, 0, 1},  {{0, 1, 0}, 0, 1},
        {{0, 0, 0}, 0, 2},  {{1, 0, 2}, 2, 130}, {{0, 0, 3}, 15, 143}, {{3, 0, 0}, 1, 129},
        {{1, 0, 0, 0, 2}, 0, 0}, {{0, 0, 0, 0, 2}, 0, 0}, {{0, 1, 0, 0, 2}, 0, 1},
    };
    // A signal gives 128 + signal whatever the counts (2→130, 15→143, 1→129). Without one, any
    // failed or skipped book gives 1, and nothing converted gives 2 unless some books were
    // converted before.
    for (const auto& c : cases)
        EXPECT_EQ(ExitStatus(c.tally, c.signal), c.status)
            << c.tally.converted << "/" << c.tally.failed << "/" << c.tally.skipped << " signal " << c.signal;
}

TEST(RunReport, TheProgressLineShowsTheShareAndTheRunningBooks) {
    RunProgress two;
    two.rows = 10;
    two.finished = 3;
    // The share counts partial progress: (3 + 0.5 + 0.25) / 10 = 37.5%, shown truncated as 37%.
    two.running = {{4, "a.lit", 0.5, true}, {5, "b\nc.lit", 0.25, false}};
    RunProgress none;
    none.rows = 2;
    RunProgress done;
    done.rows = 3;
    done.finished = 3;
    RunProgress writing;  // its converter said 100% and still writes
    writing.rows = 1;
    // A book still running at 1.0 keeps the share at 99%, here 0 of 1 and in lastWriting (2 + 1) /
    // 3. Only all rows finished gives 100%.
    writing.running = {{1, "a\u2067.lit", 1.0, true}};
    RunProgress lastWriting = writing;
    lastWriting.rows = 3;
    lastWriting.finished = 2;
    RunProgress timed = two;
    // 700 seconds is shown as "about 12 min".
    timed.secondsLeft = 700;
    const struct {
        // Held by reference, so the table must not outlive the locals above.
        const RunProgress& progress;
        int columns;
        QString line;
    } cases[] = {
        {two, 80, " 37% 3 of 10 done; converting a.lit, b\\nc.lit"},
        {two, 31, " 37% 3 of 10 done; converti..."},
        {two, 5, " 37% 3 of 10 done..."},  // never narrower than 20
        {none, 80, "  0% 0 of 2 done"},
        {done, 80, "100% 3 of 3 done"},
        {writing, 80, " 99% 0 of 1 done; converting a\\u2067.lit"},
        {lastWriting, 80, " 99% 2 of 3 done; converting a\\u2067.lit"},
        {timed, 80, " 37% 3 of 10 done, about 12 min left; converting a.lit, b\\nc.lit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressLine(c.progress, c.columns), c.line) << c.columns;
        // The budget is columns − 1, but never under 20. At 31 columns the line is cut to 30
        // characters ending in "...", and at 5 columns to 20.
        EXPECT_LE(ProgressLine(c.progress, c.columns).size(), std::max(c.columns - 1, 20));
    }
}
