// What the window says about a run, by table: the closing message and the
// caption while books convert.
#include "app/run_words.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

using namespace qv;

// A run without failures reads just "Done.". Failures add a count line, then at most 15 "name:
// reason" lines. Worked example: 300 failures out of 400 list b0 to b14, then "...and 285 more"
// (300 − 15).
TEST(RunSummaryText, ListsFailuresAndCapsLongLists) {
    EXPECT_EQ(RunSummary(3, {}), "Done.");
    EXPECT_EQ(RunSummary(3, {{"a.lit", "bad"}}), "Done.\r\n\r\n1 of 3 files could not be converted:\r\na.lit: bad");
    std::vector<FailedRow> many;
    for (int i = 0; i < 300; ++i) many.push_back({QStringLiteral("b%1.lit").arg(i), "reason"});
    const QString text = RunSummary(400, many);
    EXPECT_TRUE(text.startsWith("Done.\r\n\r\n300 of 400 files could not be converted:\r\nb0.lit: reason\r\n"));
    EXPECT_TRUE(text.endsWith("\r\nb14.lit: reason\r\n...and 285 more; every failed row is marked in the list."));
    // The 18 breaks are the 2 after "Done.", 1 ending the count line, and 15 ending the listed
    // failures, b0 to b14. The last line has no break after it.
    EXPECT_EQ(text.count("\r\n"), 2 + 15 + 1);
}

// Names are joined by ", ". A percent is shown only in the "a.lit 34%" case. From 50 ticks on, the
// counter shows ticks minus 50: 50 gives 0, 200 gives 150 and 51 gives 1.
TEST(CaptionTable, NamesPercentAndCounter) {
    // This suffix function just joins its two texts, so the expected captions appear here in full.
    const auto plain = [](const QString& text, const QString& suffix) { return text + suffix; };
    struct Case {
        QStringList running;
        std::optional<int> percent;
        int ticks;
        const char* caption;
    } cases[] = {
        {{"a.lit"}, std::nullopt, 0, "Processing: a.lit"},
        {{"a.lit"}, std::nullopt, 49, "Processing: a.lit"},
        {{"a.lit"}, std::nullopt, 50, "Processing: a.lit, Please wait.. 0"},
        {{"a.lit"}, std::nullopt, 200, "Processing: a.lit, Please wait.. 150"},
        {{"a.lit"}, 34, 0, "Processing: a.lit 34%"},
        {{"a.lit", "b.lit"}, 34, 51, "Processing: a.lit, b.lit, Please wait.. 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunCaption(c.running, c.percent, c.ticks, plain), QString(c.caption)) << c.caption;
}

// The time-left text comes after the names and percent, and before the "Please wait.." counter.
TEST(CaptionTable, TheTimeLeftFollowsNamesAndPercent) {
    const auto whole = [](const QString& t, const QString& s) { return t + s; };
    EXPECT_EQ(RunCaption({"a.lit"}, 40, 0, whole, "about 2 min left"), "Processing: a.lit 40%, about 2 min left");
    EXPECT_EQ(RunCaption({"a.lit", "b.lit"}, std::nullopt, 51, whole, "about 2 min left"),
              "Processing: a.lit, b.lit, about 2 min left, Please wait.. 1");
}
