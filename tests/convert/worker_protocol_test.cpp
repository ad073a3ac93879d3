/*
 * Checks both directions of the line protocol used with the conversion worker. ParseWorkerLine
 * turns each line the worker prints into a WorkerMessage of one kind, with malformed or wrongly
 * typed input becoming Ignored. WorkerJobLine builds the single JSON line sent for one book.
 * WorkerLineSplitter assembles lines from arbitrary read pieces before parsing and drops any line
 * over its cap. WorkerNeedsReplacing decides from a memory figure whether a worker is retired.
 */
#include "convert/worker_protocol.h"
#include "tests/support/fakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qv;
using Kind = WorkerMessage::Kind;

// The table fixes these rules: "ready" must be boolean true, and progress is clamped into 0..1, so
// 7 gives 1.0 and -2.5 gives 0. "done" must be true and wins over progress. The id must be a
// non-negative whole number: 2^53 is accepted, while 1e300, 1.5, -1 and "5" are not. Surrounding
// whitespace, including a trailing carriage return, is tolerated, but two objects, an array, or
// unterminated JSON become Ignored.
TEST(WorkerProtocol, ParsesLinesByTable) {
    struct Case {
        QByteArray line;
        Kind kind;
        quint64 id = 0;
        double fraction = 0;
        QString reason = {};
        bool fast = false;
    } cases[] = {
        {R"({"ready": true, "fast": true})", Kind::Ready, 0, 0, {}, true},
        {R"({"ready": true})", Kind::Ready},
        {R"({"fast": true, "ready": true, "id": 4})", Kind::Ready, 0, 0, {}, true},
        {R"({"ready": false})", Kind::Ignored},
        {R"({"ready": "yes"})", Kind::Ignored},
        {R"({"id": 3, "progress": 0.5})", Kind::Progress, 3, 0.5},
        {R"({"id": 3, "progress": 0})", Kind::Progress, 3, 0},
        {R"({"id": 3, "progress": 7})", Kind::Progress, 3, 1.0},
        {R"({"id": 3, "progress": -2.5})", Kind::Progress, 3, 0},
        {R"({"id": 3, "progress": "half"})", Kind::Ignored},
        {R"({"id": 4, "done": true})", Kind::Done, 4},
        {R"({"id": 4, "done": false})", Kind::Ignored},
        {R"({"id": 4, "done": 1})", Kind::Ignored},
        {R"({"id": 4, "progress": 0.9, "done": true})", Kind::Done, 4},
        {R"({"id": 5, "failed": "This book is DRM protected"})", Kind::Failed, 5, 0, "This book is DRM protected"},
        {"{\"id\": 5, \"failed\": \"Zo\\u00eb \xc3\xa9\"}", Kind::Failed, 5, 0, QString::fromUtf8("Zo\xc3\xab \xc3\xa9")},
        {R"({"id": 5, "failed": ""})", Kind::Failed, 5, 0, ""},
        {R"({"id": 5, "failed": true})", Kind::Ignored},
        {R"({"id": 0, "done": true})", Kind::Done, 0},
        {R"({"id": 9007199254740992, "done": true})", Kind::Done, 9007199254740992ULL},
        {R"({"id": 1e300, "done": true})", Kind::Ignored},
        {R"({"id": "5", "done": true})", Kind::Ignored},
        {R"({"id": -1, "done": true})", Kind::Ignored},
        {R"({"id": 1.5, "done": true})", Kind::Ignored},
        {R"({"done": true})", Kind::Ignored},
        {R"({"id": 6})", Kind::Ignored},
        {"{\"id\": 6, \"done\": true}\r", Kind::Done, 6},
        {"  {\"id\": 6, \"done\": true}  \t", Kind::Done, 6},
        {R"({"id": 6, "done": true)", Kind::Ignored},
        {R"({"id": 6, "done": true} {"id": 7, "done": true})", Kind::Ignored},
        {R"([{"id": 6, "done": true}])", Kind::Ignored},
        {"not json", Kind::Ignored},
        {"", Kind::Ignored},
        {"\xff\xfe{", Kind::Ignored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const WorkerMessage m = ParseWorkerLine(c.line);
        EXPECT_EQ(m.kind, c.kind);
        // Fields are compared only when the kind carries them and was parsed as expected, so a
        // wrong kind is reported once instead of with four follow-on mismatches.
        if (c.kind == Kind::Ignored || m.kind != c.kind) continue;
        EXPECT_EQ(m.id, c.id);
        EXPECT_DOUBLE_EQ(m.fraction, c.fraction);
        EXPECT_EQ(m.reason, c.reason);
        EXPECT_EQ(m.fast, c.fast);
    }
}

// The input path holds a quote, a non-ASCII letter and a newline, so the only '\n' counted must be
// the terminator; the newline inside the path has to come out escaped in the JSON string.
TEST(WorkerProtocol, JobLineIsOneObjectOnOneLine) {
    const QString input = QString::fromUtf8("/books/Zo\xc3\xab \"quoted\"\nname.lit");
    const QStringList options{"--paper-size", "a4", "--pdf-page-margin-left", "36"};
    const QByteArray line = WorkerJobLine(42, input, "/out/.Name.pdf.quorvane-AbC123.pdf", "", options);
    ASSERT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o.value("id").toInteger(), 42);
    EXPECT_EQ(o.value("input").toString(), input);
    EXPECT_EQ(o.value("output").toString(), "/out/.Name.pdf.quorvane-AbC123.pdf");
    EXPECT_EQ(o.value("log").toString(), "");
    EXPECT_EQ(o.value("options").toVariant().toStringList(), options);
}

// A cap of 8 counts bytes per line without its newline, so "01234567" is kept and "012345678" is
// dropped. An over-long line is discarded up to its newline, even across pieces, and the next line
// starts fresh. An unfinished tail waits for its newline.
TEST(WorkerProtocol, SplitsLinesAcrossPiecesAndDropsLongOnes) {
    struct Case {
        const char* what;
        QList<QByteArray> pieces;
        QList<QByteArray> lines;
    } cases[] = {
        {"two lines in one piece", {"ab\ncd\n"}, {"ab", "cd"}},
        {"a line split over pieces", {"a", "b", "c\nd", "e\n"}, {"abc", "de"}},
        {"an empty line is a line", {"abc\n\n"}, {"abc", ""}},
        {"an unfinished line waits", {"done\ntail"}, {"done"}},
        {"exactly the cap is kept", {"01234567\n"}, {"01234567"}},
        {"one past the cap is dropped", {"012345678\nok\n"}, {"ok"}},
        {"a long line over pieces is dropped up to its end", {"01234", "56789", "abc", "\nok\n"}, {"ok"}},
        {"a long line without its end yet", {"0123456789abc", "def"}, {}},
        {"after a dropped line, the next is whole", {"0123456789", "\n", "01234567\n"}, {"01234567"}},
        {"the carriage return stays for the parser", {"ab\r\n"}, {"ab\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkerLineSplitter splitter(8);
        QList<QByteArray> lines;
        for (const QByteArray& piece : c.pieces) lines += splitter.feed(piece);
        EXPECT_EQ(lines, c.lines);
    }
}

// A failure message longer than kMaxWorkerLineBytes yields nothing, and the very next line still
// comes through whole.
TEST(WorkerProtocol, DefaultCapDropsAHugeLine) {
    WorkerLineSplitter splitter;
    const QByteArray huge = R"({"id": 1, "failed": ")" + QByteArray(kMaxWorkerLineBytes, 'x') + "\"}\n";
    EXPECT_TRUE(splitter.feed(huge).isEmpty());
    EXPECT_EQ(splitter.feed("{\"id\": 1, \"done\": true}\n"), QList<QByteArray>{"{\"id\": 1, \"done\": true}"});
}

// The bound is inclusive, so a worker is replaced only when the tree exceeds the bound. A tree of
// 0 (size unknown) never triggers replacement, and a bound of 0 or below turns the rule off.
TEST(WorkerProtocol, MemoryRuleByTable) {
    constexpr qint64 gb = 1024LL * 1024 * 1024;
    struct Case {
        qint64 tree, bound;
        bool replace;
    } cases[] = {
        {gb, kDefaultWorkerMemoryBound, false},
        {kDefaultWorkerMemoryBound, kDefaultWorkerMemoryBound, false},
        {kDefaultWorkerMemoryBound + 1, kDefaultWorkerMemoryBound, true},
        {8 * gb, kDefaultWorkerMemoryBound, true},
        {0, kDefaultWorkerMemoryBound, false},  // unknown
        {0, 1, false},
        {2, 1, true},
        {8 * gb, 0, false},  // never
        {8 * gb, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkerNeedsReplacing(c.tree, c.bound), c.replace) << c.tree << " vs " << c.bound;
}
