/*
 * Checks the host side of the line protocol with a converter worker against a tab-separated table
 * in the source tree that the worker's own test also reads. ProtocolRecords turns that table into
 * records. One test reads every answer row through ParseWorkerLine and checks its kind, id,
 * fraction and reason against the verdict column. Two others rebuild the exact-form job and grant
 * rows with WorkerJobLine and WorkerGrantLine and compare them byte for byte. The rest cover
 * LineSplitter, which cuts a byte stream into capped lines, and the WorkerNeedsReplacing memory
 * rule.
 */
#include "convert/backends/line_splitter.h"
#include "convert/backends/worker_backend.h"
#include "convert/backends/worker_protocol.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace qv;
using Kind = WorkerMessage::Kind;

namespace {

// One table row holding its three tab-separated fields; the verdict is pre-split on single spaces,
// so word 0 is the kind and later words are the id, a number or the reason text.
struct Record {
    QString direction;  // "job", "grant", "answer"; with "!" when in its sender's exact form
    QStringList verdict;
    QByteArray line;
};

// tests/data/worker_protocol.txt, which the worker's own test reads too.
std::vector<Record> ProtocolRecords() {
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/data/worker_protocol.txt"));
    // EXPECT rather than ASSERT: with the table unreadable, readAll gives nothing, the function
    // returns no records, and each caller's count check fails as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "the shared protocol table is missing";
    std::vector<Record> records;
    // Splitting on '\n' leaves an empty piece after the last newline; the empty check skips it
    // along with blank lines, and '#' lines are table comments.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const QList<QByteArray> fields = raw.split('\t');
        EXPECT_EQ(fields.size(), 3) << raw.constData();
        if (fields.size() != 3) continue;
        // Only the first two fields are decoded as UTF-8; the line stays raw bytes so the parser
        // and the builders are compared on exact bytes.
        records.push_back({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]).split(' '), fields[2]});
    }
    return records;
}

}  // namespace

// Every answer a worker may send, as the host reads it; the table has each kind.
TEST(WorkerProtocol, AnswersReadAsTheSharedTableSays) {
    const std::map<QString, Kind> kinds{{"ready", Kind::Ready}, {"progress", Kind::Progress}, {"alive", Kind::Alive},
                                        {"done", Kind::Done},   {"failed", Kind::Failed},     {"ignored", Kind::Ignored}};
    std::set<QString> seen;
    int answers = 0;
    for (const Record& r : ProtocolRecords()) {
        if (!r.direction.startsWith("answer")) continue;
        ++answers;
        SCOPED_TRACE(r.line.toStdString());
        const WorkerMessage m = ParseWorkerLine(r.line);
        const QString kind = r.verdict.value(0);
        // ASSERT ends this row's checks before kinds.at, which would throw for a word missing from
        // the map.
        ASSERT_EQ(kinds.count(kind), 1u) << "a verdict the host does not know";
        seen.insert(kind);
        const Kind expected = kinds.at(kind);
        ASSERT_EQ(m.kind, expected);
        // Ignored and Ready rows carry no id, so their later verdict words are not compared.
        if (expected == Kind::Ignored || expected == Kind::Ready) continue;
        EXPECT_EQ(m.id, r.verdict.value(1).toULongLong());
        if (expected == Kind::Progress) {
            EXPECT_DOUBLE_EQ(m.fraction, r.verdict.value(2).toDouble());
        }
        if (expected == Kind::Failed) {
            // Words 2 onward are rejoined with single spaces, so a verdict "failed 4 bad book"
            // expects the reason "bad book".
            EXPECT_EQ(m.reason.english(), r.verdict.mid(2).join(QLatin1Char(' ')));
            // calibre's words stay words; the program's own reasons come by their code.
            const bool coded = QJsonDocument::fromJson(r.line).object().value("failed").isObject();
            EXPECT_EQ(m.reason.code() != ReasonCode::Words, coded);
        }
    }
    // A lower bound on answer rows, so a near-empty table cannot pass every per-row check
    // vacuously.
    EXPECT_GT(answers, 20);
    EXPECT_EQ(seen.size(), kinds.size());
}

// The jobs the host sends are byte for byte the lines the worker's test reads.
TEST(WorkerProtocol, JobLinesAreTheSharedTablesForm) {
    int jobs = 0;
    for (const Record& r : ProtocolRecords()) {
        // Only rows whose direction carries "!" are in the host's exact form; plain "job" rows are
        // not compared here.
        if (r.direction != "job!") continue;
        ++jobs;
        const QJsonObject o = QJsonDocument::fromJson(r.line).object();
        // The row is parsed back into its fields and rebuilt, so a byte mismatch means
        // WorkerJobLine formats differently: key order, spacing or escaping.
        const QByteArray built = WorkerJobLine(quint64(o.value("id").toInteger()), o.value("input").toString(),
                                               o.value("output").toString(), o.value("log").toString(),
                                               o.value("options").toVariant().toStringList());
        EXPECT_EQ(built, r.line + '\n');
        EXPECT_EQ(built.count('\n'), 1);  // one object, one line, whatever the names hold
    }
    EXPECT_EQ(jobs, 2);
}

// The grants the host sends are byte for byte the lines the worker's test reads.
TEST(WorkerProtocol, GrantLinesAreTheSharedTablesForm) {
    int grants = 0;
    for (const Record& r : ProtocolRecords()) {
        if (r.direction != "grant!") continue;
        ++grants;
        EXPECT_EQ(WorkerGrantLine(r.verdict.value(1).toULongLong(), r.verdict.value(2).toInt()), r.line + '\n');
    }
    EXPECT_EQ(grants, 2);
}

// What only the host's reader must bear: bytes around and inside a line.
TEST(WorkerProtocol, ReadsAnswersWhateverSurroundsThem) {
    // Each case is a whole line as the splitter hands it over, so a trailing carriage return and
    // surrounding blanks must still parse, while empty or malformed bytes read as Ignored.
    const std::pair<QByteArray, Kind> cases[] = {
        {"{\"id\": 6, \"done\": true}\r", Kind::Done},
        {"  {\"id\": 6, \"done\": true}  \t", Kind::Done},
        {"", Kind::Ignored},
        {"\xff\xfe{", Kind::Ignored},
    };
    for (const auto& [line, kind] : cases) EXPECT_EQ(ParseWorkerLine(line).kind, kind) << line.toStdString();
}

// The cap is the most bytes a line may hold before its newline: with 8, "01234567" is kept and
// "012345678" dropped. A dropped line is skipped through its newline, even across pieces, and the
// line after it comes out whole.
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
        LineSplitter splitter(8);
        QList<QByteArray> lines;
        for (const QByteArray& piece : c.pieces) lines += splitter.feed(piece);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(WorkerProtocol, TheWorkersCapDropsAHugeLine) {
    LineSplitter splitter(kMaxWorkerLineBytes);
    // The JSON wrapper makes this line longer than kMaxWorkerLineBytes, so it is dropped whole,
    // and the following line must still come through intact.
    const QByteArray huge = R"({"id": 1, "failed": ")" + QByteArray(kMaxWorkerLineBytes, 'x') + "\"}\n";
    EXPECT_TRUE(splitter.feed(huge).isEmpty());
    EXPECT_EQ(splitter.feed("{\"id\": 1, \"done\": true}\n"), QList<QByteArray>{"{\"id\": 1, \"done\": true}"});
}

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
    // A worker is replaced only when its tree is above a positive bound: equal is kept, a tree of
    // 0 means unknown and is kept, and a bound of 0 or below disables replacement.
    for (const Case& c : cases)
        EXPECT_EQ(WorkerNeedsReplacing(c.tree, c.bound), c.replace) << c.tree << " vs " << c.bound;
}
