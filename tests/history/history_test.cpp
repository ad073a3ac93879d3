// The conversion history: its rules by table, then the real database in real
// folders, broken, locked, on a full disk and written by other programs at once.
#include "history/conversion_history.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using qv::test::CanDropToNobody;
using qv::test::RunAsNobody;
using qv::test::SmallTmpfs;

namespace {

// The two option lists a book is converted with. A record counts as converted before only when
// asked with the same list, so asking with kLetter after recording with kA4 answers false.
const QStringList kA4{QStringLiteral("--paper-size"), QStringLiteral("a4")};
const QStringList kLetter{QStringLiteral("--paper-size"), QStringLiteral("letter")};
using Answers = std::vector<bool>;

// Whether the holder has said it lets the lock go (it says so just before).
bool Released(QProcess& holder) {
    // A zero timeout does not block: it only pulls whatever the holder has already written into
    // the buffer. canReadLine then reports true once a whole line has arrived, and false while the
    // holder still keeps the lock.
    holder.waitForReadyRead(0);
    return holder.canReadLine();
}

// Truncates any existing file, and returns true only when it opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Returns an empty array both for an empty file and for one that cannot be opened, so callers that
// need contents assert that the result is not empty.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Moves the modification time by the given number of seconds from its current value. An ASSERT
// here returns only from Touch, not from the calling test.
void Touch(const QString& path, qint64 seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(seconds),
                              QFileDevice::FileModificationTime));
}

// A book as a run leaves it: a real source, a real PDF, recorded as converted.
BookRecord ConvertedBook(const QString& folder, const QString& name, const QStringList& options = kA4) {
    // Writes the source and PDF files first, so that the stamps taken after them describe real
    // files. A source that cannot be stamped falls back to a default FileStamp, while the PDF's
    // stamp stays optional.
    BookRecord b;
    // Every book made here shares this run label.
    b.run = QStringLiteral("20240131-120000-4242");
    b.source = folder + QLatin1Char('/') + name + QStringLiteral(".lit");
    b.output = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    WriteFile(b.source, "ITOLITLS " + name.toUtf8());
    WriteFile(b.output, "%PDF-1.4 " + name.toUtf8());
    b.sourceStamp = StampOf(b.source).value_or(FileStamp{});
    b.outputStamp = StampOf(b.output);
    b.options = options;
    b.outcome = BookOutcome::Converted;
    b.log = folder + QLatin1Char('/') + name + QStringLiteral(".log");
    b.ended = QDateTime::currentDateTime();
    // Started is 1234 ms before ended, so the two times differ and the database test can tell them
    // apart.
    b.started = b.ended.addMSecs(-1234);
    return b;
}

// Rewritten in place to the same size, its modification time put back (touch -r):
// only the change time, which the kernel sets, tells.
void RewriteInPlace(const QString& path) {
    // The stat taken beforehand keeps the access and modification times, so that both can be put
    // back after the write.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QByteArray bytes = ReadFile(path);
    ASSERT_FALSE(bytes.isEmpty());
    // Toggling the last byte between 'x' and 'y' changes the contents but keeps the length. For
    // example "%PDF-1.4 Pdf" ends in 'f' and becomes "%PDF-1.4 Pdx".
    bytes.back() = bytes.back() == 'x' ? 'y' : 'x';
    // The file system's clock moves in ticks of a few milliseconds.
    QThread::msleep(30);
    ASSERT_TRUE(WriteFile(path, bytes));
    // times[0] is the access time and times[1] the modification time. Restoring both leaves only
    // the change time different.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    const auto now = StampOf(path);
    // Confirms that the stamp still shows the same size, so size cannot be what gives the rewrite
    // away.
    ASSERT_TRUE(now && now->size == bytes.size());
}

QStringList SourcesOf(const std::vector<BookRecord>& books) {
    QStringList sources;
    for (const BookRecord& b : books) sources << b.source;
    return sources;
}

// The files a set-aside left: "history.sqlite.broken-<time>", without its journal.
QStringList SetAside(const QString& folder) {
    // The pattern is anchored and allows no "-N" counter and no "-wal" or "-shm" suffix. A test
    // that expects one set-aside therefore counts only the plain moved file.
    static const QRegularExpression name(QStringLiteral("^history\\.sqlite\\.broken-\\d{8}-\\d{6}$"));
    // AllEntries includes folders, so a folder that was set aside is counted too, and System also
    // lists special files.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).filter(name);
}

// A plain connection to a history file, as any SQLite tool would open it.
class RawDatabase {
public:
    // A counter gives each instance its own connection name, so several can exist at once. A
    // failed open is not reported; rows() then returns nothing.
    explicit RawDatabase(const QString& file) : m_name(QStringLiteral("raw-%1").arg(++s_count)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    // The connection is fetched without opening it, closed, and then removed. rows() keeps its
    // query local, so no query outlives the connection.
    ~RawDatabase() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    std::vector<QVariantList> rows(const QString& sql) const {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        std::vector<QVariantList> out;
        if (!q.exec(sql)) return out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            out.push_back(row);
        }
        return out;
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row.
    QVariant value(const QString& sql) const {
        const auto r = rows(sql);
        return r.empty() ? QVariant() : r.front().value(0);
    }

private:
    // Shared by every instance and never reset, so connection names are never reused within the
    // test binary.
    static inline int s_count = 0;
    QString m_name;
};

}  // namespace

// Each case changes exactly one thing from a baseline that counts as converted, and only the
// baseline expects true.
TEST(ConvertedBeforeRule, OnlyTheSameSourceOptionsAndPdfCountAsConvertedBefore) {
    const FileStamp src{1000, 5'000'000'123, 64, 77, 5'000'000'123}, pdf{2000, 6'000'000'000, 64, 78, 6'000'000'000};
    // The end at 6500 ms comes after every time in both stamps, so no case turns on the end.
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(6'500);
    // Takes the stamp by value, so each case changes its own copy and src and pdf stay untouched.
    const auto changed = [](FileStamp s, const std::function<void(FileStamp&)>& change) {
        change(s);
        return s;
    };
    using O = BookOutcome;
    struct Case {
        const char* label;
        O outcome;
        std::optional<FileStamp> recordedPdf, sourceNow, pdfNow;
        QStringList options;
        bool expected;
    } const cases[] = {
        {"nothing changed", O::Converted, pdf, src, pdf, kA4, true},
        {"source touched", O::Converted, pdf, changed(src, [](auto& s) { s.mtimeNs += 1; }), pdf, kA4, false},
        {"source of another size", O::Converted, pdf, changed(src, [](auto& s) { s.size += 1; }), pdf, kA4, false},
        {"source replaced (other inode)", O::Converted, pdf, changed(src, [](auto& s) { s.inode += 1; }), pdf, kA4,
         false},
        {"source gone", O::Converted, pdf, std::nullopt, pdf, kA4, false},
        {"other options", O::Converted, pdf, src, pdf, kLetter, false},
        {"PDF gone", O::Converted, pdf, src, std::nullopt, kA4, false},
        {"PDF changed", O::Converted, pdf, src, changed(pdf, [](auto& s) { s.mtimeNs += 1000; }), kA4, false},
        {"PDF moved from another disk", O::Converted, pdf, src, changed(pdf, [](auto& s) { s.device += 1; }), kA4,
         false},
        {"no PDF recorded", O::Converted, std::nullopt, src, pdf, kA4, false},
        {"last record failed", O::Failed, pdf, src, pdf, kA4, false},
        {"last record not converted", O::NotConverted, pdf, src, pdf, kA4, false},
    };
    // Every case records src as the source and kA4 as the options. Only the outcome, the recorded
    // PDF, the current stamps and the options asked differ between cases.
    for (const Case& c : cases) {
        BookRecord last;
        last.sourceStamp = src;
        last.outputStamp = c.recordedPdf;
        last.options = kA4;
        last.outcome = c.outcome;
        last.ended = end;
        EXPECT_EQ(ConvertedBefore(last, c.sourceNow, c.pdfNow, c.options), c.expected) << c.label;
    }
    // The PDF must be in the folder this run writes to.
    BookRecord last;
    last.sourceStamp = src;
    last.outputStamp = pdf;
    last.options = kA4;
    last.outcome = O::Converted;
    last.ended = end;
    last.output = "/out/Book.pdf";
    // An empty folder accepts the PDF, and a trailing slash makes no difference. Only a folder
    // other than the PDF's own makes it count as not converted.
    const std::pair<const char*, bool> folders[] = {{"", true}, {"/out", true}, {"/out/", true}, {"/elsewhere", false}};
    for (const auto& [folder, expected] : folders)
        EXPECT_EQ(ConvertedBefore(last, src, pdf, kA4, folder), expected) << folder;
}

// What touch cannot forge: the change time, the PDF's as it was once in place.
// A record from before it was kept has none, and counts only when neither
// file's status changed after its end.
TEST(ConvertedBeforeRule, TheChangeTimeTellsARewriteInPlace) {
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(1'700'000'000'500);
    // endNs is the end in nanoseconds (1'700'000'000'500 ms × 1'000'000), and second is
    // 1'000'000'000 ns.
    const qint64 endNs = end.toMSecsSinceEpoch() * 1'000'000, second = 1'000'000'000;
    struct Case {
        const char* label;
        qint64 recordedSourceCtime, sourceCtimeNow, pdfCtimeNow;
        QDateTime recordedEnd;
        bool expected;
        // Zero means no PDF change time was recorded, so the PDF is judged by the recorded end.
        qint64 recordedPdfCtime = 0;  // none: judged by the end
    } const cases[] = {
        {"nothing changed", endNs - 2 * second, endNs - 2 * second, endNs - 1, end, true},
        {"source rewritten in place", endNs - 2 * second, endNs - 2 * second + 1, endNs - 1, end, false},
        {"source rewritten before the end, during the conversion", endNs - 2 * second, endNs - second, endNs - 1, end,
         false},
        {"PDF rewritten in place after the end", endNs - 2 * second, endNs - 2 * second, endNs + second, end, false},
        {"PDF renamed into place within the end's millisecond", endNs - 2 * second, endNs - 2 * second,
         endNs + 999'999, end, true},
        {"older record, both unchanged since its end", 0, endNs - 2 * second, endNs - 1, end, true},
        {"older record, source rewritten after its end", 0, endNs + second, endNs - 1, end, false},
        {"older record, PDF rewritten after its end", 0, endNs - 2 * second, endNs + second, end, false},
        {"older record without an end", 0, endNs - 2 * second, endNs - 1, QDateTime(), false},
        {"no change time now (cannot tell)", 0, 0, endNs - 1, end, false},
        // A file server stamps the PDF by its own clock, which may run ahead of ours.
        {"PDF placed on a server whose clock runs ahead", endNs - 2 * second, endNs - 2 * second, endNs + second, end,
         true, endNs + second},
        {"PDF's status changed after it was placed", endNs - 2 * second, endNs - 2 * second, endNs + second + 1, end,
         false, endNs + second},
    };
    // The current stamps of each case differ only in their change times. The recorded source stamp
    // equals the current one except for the recorded change time, so "source rewritten in place"
    // fails on a difference of a single nanosecond.
    for (const Case& c : cases) {
        const FileStamp src{1000, 5'000'000'123, 64, 77, c.sourceCtimeNow}, pdf{2000, 6'000'000'000, 64, 78, c.pdfCtimeNow};
        BookRecord last;
        last.sourceStamp = src;
        last.sourceStamp.ctimeNs = c.recordedSourceCtime;
        // The recorded PDF stamp matches the current one in everything but the change time. When
        // that change time is set, as in the server-clock cases, an exact match passes even a
        // second past the end, and one nanosecond more fails.
        last.outputStamp = FileStamp{2000, 6'000'000'000, 64, 78, c.recordedPdfCtime};
        last.options = kA4;
        last.outcome = BookOutcome::Converted;
        last.ended = c.recordedEnd;
        EXPECT_EQ(ConvertedBefore(last, src, pdf, kA4), c.expected) << c.label;
    }
}

// The codes are SQLite result codes. 11 | (1 << 8) is 267, which still has 11 in its low byte and
// must be judged the same as 11. By the table, 26 and 11 are Broken, 14 is Broken only for a
// folder or an unreadable file, and every other case is Unavailable.
TEST(OpenFaults, OnlyAFileThatCannotBeUsedIsSetAside) {
    const FileFacts goodFile{true, true, true, true}, readOnly{true, true, true, false},
        unreadable{true, true, false, false}, folder{true, false, true, true}, absent{};
    struct Case {
        const char* label;
        int code;
        FileFacts facts;
        OpenFault expected;
    } const cases[] = {
        {"not a database (random bytes)", 26, goodFile, OpenFault::Broken},
        {"malformed (truncated)", 11, goodFile, OpenFault::Broken},
        {"malformed, extended code", 11 | (1 << 8), goodFile, OpenFault::Broken},
        {"a file this user can read but not write (read as it is)", 8, readOnly, OpenFault::Unavailable},
        {"read-only, nothing there", 8, absent, OpenFault::Unavailable},
        {"a folder in its place", 14, folder, OpenFault::Broken},
        {"a file this user cannot read", 14, unreadable, OpenFault::Broken},
        {"a file this user may only read, not opened (no room for its journal)", 14, readOnly,
         OpenFault::Unavailable},
        {"a good file that could not be opened (no descriptors)", 14, goodFile, OpenFault::Unavailable},
        {"nothing there, a folder it cannot write", 14, absent, OpenFault::Unavailable},
        {"locked by another program", 5, goodFile, OpenFault::Unavailable},
        {"disk full", 13, goodFile, OpenFault::Unavailable},
        {"I/O error", 10, goodFile, OpenFault::Unavailable},
        {"no driver, no code", 0, goodFile, OpenFault::Unavailable},
    };
    for (const Case& c : cases) EXPECT_EQ(JudgeOpenError(c.code, c.facts), c.expected) << c.label;

    const QDateTime at(QDate(2024, 1, 31), QTime(23, 59, 59));
    // The name is the path plus ".broken-" and the time as yyyyMMdd-HHmmss. Counter 1 adds
    // nothing, while 3 appends "-3".
    EXPECT_EQ(BrokenName("/d/history.sqlite", at, 1), "/d/history.sqlite.broken-20240131-235959");
    EXPECT_EQ(BrokenName("/d/history.sqlite", at, 3), "/d/history.sqlite.broken-20240131-235959-3");
}

// Every field of a book's end is in the database, in the user's data folder.
TEST(History, ARecordKeepsEveryFieldInThePrivateDataFolder) {
    QTemporaryDir books;
    // The title option holds a newline and quotes, so reading it back checks that the options text
    // round-trips.
    BookRecord b = ConvertedBook(books.path(), "Book", {"--title", "Line one\nand \"two\"", "--paper-size", "a4"});
    b.reason = QStringLiteral("no reason");
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quorvane");
    QDir(folder).removeRecursively();  // the test home's, made anew here
    {
        ConversionHistory history;
        ASSERT_TRUE(history.usable());
        EXPECT_TRUE(history.setAsideNotice().isEmpty());
        // A book that cannot be written (no source) leaves no transaction open behind it.
        EXPECT_FALSE(history.record(BookRecord{}));
        ASSERT_TRUE(history.record(b));
        EXPECT_EQ(history.convertedBefore({b.source}, b.options), Answers{true});
    }
    // HistoryFolder is expected to be the "Quorvane" folder under XDG_DATA_HOME. It was removed
    // above, so the history must have created it.
    EXPECT_EQ(HistoryFolder(), folder);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Only the permission bits are compared: the folder must be private to its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Opened after the history's scope has closed, so this sees what was left on disk.
    const RawDatabase db(folder + QStringLiteral("/history.sqlite"));
    EXPECT_EQ(db.value("PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(db.value("PRAGMA user_version").toInt(), ConversionHistory::kLayoutVersion);
    const auto rows = db.rows(
        "SELECT run, source, source_size, source_mtime_ns, source_device, source_inode, output, output_size,"
        " output_mtime_ns, output_device, output_inode, options, outcome, reason, log, started, ended FROM books");
    ASSERT_EQ(rows.size(), 1u);
    const QVariantList& r = rows.front();
    // The first eleven columns are compared as text, so a number stored as an integer matches the
    // same number held in the record.
    const QVariantList expected{b.run, b.source, b.sourceStamp.size, b.sourceStamp.mtimeNs,
                                qint64(b.sourceStamp.device), qint64(b.sourceStamp.inode), b.output,
                                b.outputStamp->size, b.outputStamp->mtimeNs, qint64(b.outputStamp->device),
                                qint64(b.outputStamp->inode)};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(r[i].toString(), expected[i].toString()) << "column " << i;
    // The options are parsed back with OptionsFromText rather than compared as raw text.
    EXPECT_EQ(OptionsFromText(r[11].toString()), b.options);
    EXPECT_EQ(r[12].toString(), "converted");
    EXPECT_EQ(r[13].toString(), b.reason);
    EXPECT_EQ(r[14].toString(), b.log);
    // Times are parsed back with milliseconds. QDateTime equality compares instants, so a stored
    // UTC text matches a local time.
    EXPECT_EQ(QDateTime::fromString(r[15].toString(), Qt::ISODateWithMs), b.started);
    EXPECT_EQ(QDateTime::fromString(r[16].toString(), Qt::ISODateWithMs), b.ended);
}

// Records four converted books and one failed one. The query adds a seventh-never-recorded source,
// giving six answers, and the history is reopened to show the answers persist.
TEST(History, ANewRunLeavesOutOnlyWhatDidNotChange) {
    QTemporaryDir books, data;
    std::vector<BookRecord> run;
    for (const char* name : {"Touched", "PdfDeleted", "PdfRewritten", "Unchanged"})
        run.push_back(ConvertedBook(books.path(), name));
    BookRecord failed = ConvertedBook(books.path(), "Failed");
    failed.outcome = BookOutcome::Failed;
    // A failed book has no output stamp and its PDF is deleted, so its record points at nothing.
    failed.outputStamp.reset();
    QFile::remove(failed.output);
    {
        ConversionHistory history(data.path());
        for (const BookRecord& b : run) ASSERT_TRUE(history.record(b));
        ASSERT_TRUE(history.record(failed));
    }
    ConversionHistory history(data.path());  // the next start
    QStringList sources = SourcesOf(run) << failed.source << books.filePath("Never.lit");
    EXPECT_EQ(history.convertedBefore(sources, kA4), (Answers{true, true, true, true, false, false}));

    // After these three steps one book has a newer source, one has lost its PDF, and one has a PDF
    // of different contents and size ("another" is shorter than "PdfRewritten").
    Touch(run[0].source, 60);
    ASSERT_TRUE(QFile::remove(run[1].output));
    ASSERT_TRUE(WriteFile(run[2].output, "%PDF-1.4 another"));
    // A later failure of an unchanged book leaves its earlier PDF good.
    BookRecord failedAgain = run[3];
    failedAgain.outcome = BookOutcome::Failed;
    // The rule test rejects a Failed record, yet the history still answers true for this source,
    // so its answer does not come from the newest row alone.
    ASSERT_TRUE(history.record(failedAgain));
    EXPECT_EQ(history.convertedBefore(sources, kA4), (Answers{false, false, false, true, false, false}));
    // Every answer is false under other options, whatever the files' state.
    EXPECT_EQ(history.convertedBefore(sources, kLetter), Answers(6, false));

    // Converted again, the touched book is left out from then on.
    const BookRecord again = ConvertedBook(books.path(), "Touched");
    ASSERT_TRUE(history.record(again));
    EXPECT_EQ(history.convertedBefore({again.source}, kA4), Answers{true});
}

TEST(History, ABrokenDatabaseIsSetAsideOnceAndANewOneStarted) {
    // Builds a real history with the given number of books in the file's folder. The source folder
    // disappears with the lambda, but the records stay in the history.
    const auto makeHistory = [](const QString& file, int books) {
        QTemporaryDir src;
        ConversionHistory h(QFileInfo(file).path());
        for (int i = 0; i < books; ++i) h.record(ConvertedBook(src.path(), QStringLiteral("B%1").arg(i)));
    };
    struct Case {
        const char* label;
        std::function<void(const QString& file)> breakIt;
    } const cases[] = {
        {"random bytes",
         [](const QString& f) {
             QByteArray bytes(16384, '\0');
             // 16384 bytes are filled as 4096 random 32-bit words.
             QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
             WriteFile(f, bytes);
         }},
        {"truncated",
         [&](const QString& f) {
             makeHistory(f, 300);
             // With 300 books the file is expected to exceed eight 4096-byte blocks, so halving it
             // cuts away real data.
             ASSERT_GT(QFileInfo(f).size(), 8 * 4096);
             ASSERT_TRUE(QFile::resize(f, QFileInfo(f).size() / 2));
         }},
        {"a damaged page amid whole ones (only a check of every page finds it)",
         [&](const QString& f) {
             makeHistory(f, 300);
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Rounds the middle down to a multiple of 4096. For example a 65536-byte file is
             // overwritten at 32768, one whole block replaced by 0x5a bytes.
             ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
             ASSERT_EQ(file.write(QByteArray(4096, '\x5a')), 4096);
         }},
        {"a folder in its place",
         [](const QString& f) {
             // A file inside the folder must survive the move, so the move is checked to take the
             // whole folder.
             ASSERT_TRUE(QDir().mkpath(f));
             WriteFile(f + QStringLiteral("/inside"), "kept");
         }},
    };
    for (const Case& c : cases) {
        QTemporaryDir data, books;
        const QString file = data.filePath("history.sqlite");
        c.breakIt(file);
        const QByteArray before = ReadFile(file);
        const BookRecord b = ConvertedBook(books.path(), "Book");
        {
            ConversionHistory history(data.path());
            EXPECT_TRUE(history.usable()) << c.label;
            // Exactly one set-aside name must appear for every kind of damage.
            const QStringList aside = SetAside(data.path());
            ASSERT_EQ(aside.size(), 1) << c.label;
            const QString moved = data.filePath(aside.front());
            EXPECT_TRUE(history.setAsideNotice().contains(moved)) << history.setAsideNotice().toStdString();
            EXPECT_FALSE(history.setAsideNotice().contains(QLatin1Char('\n')));
            // For a folder, the file inside it is checked; otherwise the moved file must hold the
            // very bytes that were there before opening.
            const QString kept = QFileInfo(moved).isDir() ? moved + QStringLiteral("/inside") : moved;
            EXPECT_EQ(ReadFile(kept), QFileInfo(moved).isDir() ? QByteArray("kept") : before) << c.label;
            EXPECT_TRUE(history.record(b)) << c.label;
        }
        // A second start finds the new database sound. It gives no notice, keeps the book, and
        // still shows only one set-aside.
        ConversionHistory again(data.path());
        EXPECT_TRUE(again.setAsideNotice().isEmpty()) << c.label;
        EXPECT_EQ(again.convertedBefore({b.source}, kA4), Answers{true}) << c.label;
        EXPECT_EQ(SetAside(data.path()).size(), 1) << c.label;
    }
}

// A later Quorvane's layout is neither set aside nor written over.
TEST(History, ALaterLayoutIsLeftAlone) {
    QTemporaryDir data, books;
    const QString file = data.filePath("history.sqlite");
    {
        const RawDatabase db(file);
        // Writes a layout version one above the current one into an otherwise empty database.
        db.rows(QStringLiteral("PRAGMA user_version = %1").arg(ConversionHistory::kLayoutVersion + 1));
    }
    const QByteArray before = ReadFile(file);
    ASSERT_FALSE(before.isEmpty());
    {
        ConversionHistory history(data.path());
        EXPECT_FALSE(history.usable());
        EXPECT_FALSE(history.record(ConvertedBook(books.path(), "Book")));
        EXPECT_TRUE(history.setAsideNotice().isEmpty());
    }
    EXPECT_TRUE(SetAside(data.path()).isEmpty());
    // The file must be byte for byte as it was, so it was neither migrated nor written.
    EXPECT_EQ(ReadFile(file), before);
}

// Root reads and writes anything, so these run as uid 65534 in a child.
TEST(History, AFileTheUserMayOnlyReadIsReadAndOneTheyCannotReadIsSetAside) {
    if (!CanDropToNobody()) GTEST_SKIP() << "running as uid 65534 needs root";
    // The result of chmod is ignored; chown's result is returned so that it can be asserted.
    const auto chmod = [](const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); };
    const auto chown = [](const QString& path) { return ::chown(QFile::encodeName(path).constData(), 65534, 65534); };
    struct Case {
        const char* label;
        mode_t fileMode;  // 0: no database there
        bool theirFolder;
        bool usable, recorded, answered, setAside;
    } const cases[] = {
        {"a database they can read but not write", 0644, true, true, false, true, false},
        {"the same in a folder they cannot write", 0644, false, true, false, true, false},
        {"a database they cannot read", 0600, true, true, true, true, true},
        {"a data folder they cannot write", 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir top;
        // QTemporaryDir creates its folder as 0700, so it is opened to 0755 for the child running
        // as 65534 to enter.
        chmod(top.path(), 0755);
        const QString data = top.filePath("Quorvane"), books = top.filePath("books");
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(books));
        const QString file = data + QStringLiteral("/history.sqlite");
        // The old book is recorded by this process as root, and the file's mode is set only
        // afterwards.
        if (c.fileMode) {
            { ConversionHistory(data).record(ConvertedBook(books, "Old")); }
            chmod(file, c.fileMode);
        }
        if (c.theirFolder) {
            // Gives the child ownership of the data folder; without this the folder stays root's
            // and the child cannot write it.
            ASSERT_EQ(chown(data), 0);
        }
        const QByteArray before = ReadFile(file);
        const BookRecord b = ConvertedBook(books, "Book");
        if (c.fileMode == 0644) {
            // Recording b as root beforehand lets the child answer true from a file it may only
            // read, and the mode is set again after that write.
            ConversionHistory(data).record(b);  // what the read-only file tells
            chmod(file, c.fileMode);
        }
        // before holds the file before b was recorded and kept holds it after. A set-aside file
        // must match before, and a file left in place must match kept.
        const QByteArray kept = ReadFile(file);
        // The child returns a bit for each mismatch: 1 usable, 2 record, 4 converted before, 8
        // notice. A result of 6, for example, means the record and the answer both differed from
        // the case.
        const int failures = RunAsNobody([&] {
            ConversionHistory history(data);
            const bool recorded = history.record(b);
            const bool answered = history.convertedBefore({b.source}, kA4) == Answers{true};
            const bool told = !history.setAsideNotice().isEmpty();
            return (history.usable() != c.usable) | (recorded != c.recorded) << 1 | (answered != c.answered) << 2 |
                   (told != c.setAside) << 3;
        });
        EXPECT_EQ(failures, 0) << c.label << ": 1 usable, 2 record, 4 converted before, 8 notice";
        const QStringList aside = SetAside(data);
        ASSERT_EQ(aside.size(), c.setAside ? 1 : 0) << c.label;
        if (c.setAside) {
            EXPECT_EQ(ReadFile(data + QLatin1Char('/') + aside.front()), before) << c.label;
        } else if (c.fileMode) {
            EXPECT_EQ(ReadFile(file), kept) << c.label;
        }
    }
}

TEST(History, AFullDiskFailsOnlyTheRecordAndKeepsWhatWasThere) {
    // A 512 KiB tmpfs; the test is skipped where none can be mounted.
    SmallTmpfs disk(512 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    QTemporaryDir books;
    const QString data = disk.path() + QStringLiteral("/Quorvane");
    const BookRecord a = ConvertedBook(books.path(), "A"), b = ConvertedBook(books.path(), "B");
    auto history = std::make_unique<ConversionHistory>(data);
    ASSERT_TRUE(history->usable());
    ASSERT_TRUE(history->record(a));
    // Uses up the remaining space; removing "filler" below frees it again.
    disk.fill();

    EXPECT_FALSE(history->record(b));
    // The failed write leaves the earlier book intact: a still answers true, and b answers false.
    EXPECT_EQ(history->convertedBefore({a.source, b.source}, kA4), (Answers{true, false}));
    {
        // Another start on the full disk reads it and sets nothing aside.
        ConversionHistory second(data);
        EXPECT_TRUE(second.usable());
        EXPECT_TRUE(second.setAsideNotice().isEmpty());
        EXPECT_EQ(second.convertedBefore({a.source, b.source}, kA4), (Answers{true, false}));
        EXPECT_FALSE(second.record(b));
    }
    {
        // No room for a new one: unusable, and quietly so.
        ConversionHistory fresh(disk.path() + QStringLiteral("/Other"));
        EXPECT_FALSE(fresh.usable());
        EXPECT_FALSE(fresh.record(a));
        EXPECT_EQ(fresh.convertedBefore({a.source}, kA4), Answers{false});
        EXPECT_TRUE(fresh.setAsideNotice().isEmpty());
    }
    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
    // With space freed, the same open history records again without being reopened.
    EXPECT_TRUE(history->record(b));
    EXPECT_EQ(history->convertedBefore({a.source, b.source}, kA4), (Answers{true, true}));
    // Destroying the history closes the database, which is expected to remove the shared-memory
    // index file.
    history.reset();
    // Closed, the journal and its index are gone; with no room for a new index
    // the file is still read as it stands.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/history.sqlite-shm")));
    // Fills the disk again before opening the closed database, so no new index can be made for it.
    disk.fill();
    {
        ConversionHistory closedBefore(data);
        EXPECT_TRUE(closedBefore.usable());
        EXPECT_EQ(closedBefore.convertedBefore({a.source, b.source}, kA4), (Answers{true, true}));
        EXPECT_FALSE(closedBefore.record(a));
    }
    // None of the full-disk cases may set anything aside.
    EXPECT_TRUE(SetAside(data).isEmpty());
}

// Other programs' writes are waited for, never lost: first as they all start
// the history at once, then adding to it.
TEST(History, ProgramsRecordingAtOnceLoseNothing) {
    QTemporaryDir data;
    // Eight runs in total, two rounds of four programs each recording 150 books. The first round
    // starts all of them on an empty folder at once.
    constexpr int kPrograms = 4, kBooks = 150, kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int k = 0; k < kPrograms; ++k) {
            programs.push_back(std::make_unique<QProcess>());
            const QString run = QStringLiteral("run-%1-%2").arg(round).arg(k);
            programs.back()->start(QV_HISTORY_WRITER, {"write", data.path(), run, QString::number(kBooks)});
        }
        for (auto& p : programs) {
            // Each program gets up to 300000 ms, that is five minutes, to finish.
            ASSERT_TRUE(p->waitForFinished(300000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << "round " << round << ": books not recorded (100: no history)\n"
                                        << p->readAllStandardError().data();
        }
    }
    const RawDatabase db(data.filePath("history.sqlite"));
    // Run names have one-digit parts, so text order matches the loop's index. For example i = 5
    // gives "run-1-1".
    const auto runs = db.rows("SELECT run, count(*), count(DISTINCT source) FROM books GROUP BY run ORDER BY run");
    ASSERT_EQ(runs.size(), size_t(kRounds * kPrograms));
    for (int i = 0; i < kRounds * kPrograms; ++i) {
        EXPECT_EQ(runs[i][0].toString(), QStringLiteral("run-%1-%2").arg(i / kPrograms).arg(i % kPrograms));
        EXPECT_EQ(runs[i][1].toInt(), kBooks);
        EXPECT_EQ(runs[i][2].toInt(), kBooks);
    }
}

TEST(History, ABookWaitsForAnotherProgramsLock) {
    QTemporaryDir data, books;
    ConversionHistory history(data.path());
    ASSERT_TRUE(history.usable());
    QProcess holder;
    // The helper holds the history's lock for 1500 ms and prints "held" once it has it.
    holder.start(QV_HISTORY_WRITER, {"hold", data.path(), "1500"});
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().data();
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    const BookRecord b = ConvertedBook(books.path(), "Book");
    // This record has to wait until the holder lets the lock go.
    EXPECT_TRUE(history.record(b));
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitCode(), 0);
    // Ours went in after the holder's write, so it waited for it.
    const RawDatabase db(data.filePath("history.sqlite"));
    // Ordered by id, so the rows appear in insertion order.
    const auto rows = db.rows("SELECT run FROM books ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "holder");
    EXPECT_EQ(rows[1][0].toString(), b.run);
}

// The caller never waits for a lock: not to open the history, not to hand it
// a book; the history's own thread waits, and writes once the lock is free.
TEST(History, TheCallerNeverWaitsForALock) {
    QTemporaryDir data, books;
    { ConversionHistory(data.path()).record(ConvertedBook(books.path(), "Before")); }
    QProcess holder;
    // At most a little less than the busy timeout: a caller that waited would outlast it.
    holder.start(QV_HISTORY_WRITER, {"hold", data.path(), QString::number(ConversionHistory::kBusyTimeoutMs - 2000)});
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().data();
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    ConversionHistory history(data.path());
    // Released would be true only if the holder had already printed its release line, that is if
    // opening had blocked until the hold ran out.
    EXPECT_FALSE(Released(holder)) << "opening waited for the lock";
    ASSERT_TRUE(history.usable());
    const BookRecord a = ConvertedBook(books.path(), "A");
    EXPECT_EQ(history.convertedBefore({a.source}, kA4), Answers{false});
    // Hands the book to the history's own thread and returns at once, before the book is written.
    history.recordLater(a);
    EXPECT_FALSE(Released(holder)) << "handing a book over waited for the lock";
    // Ends the hold early, so the book waiting in the history's thread can be written.
    holder.write("release\n");
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitCode(), 0);
    // Rows in id order are Before, the holder's, A and B. A comes after the holder's row although
    // it was handed over while the lock was held, so it waited.
    EXPECT_TRUE(history.record(ConvertedBook(books.path(), "B")));
    const auto rows = RawDatabase(data.filePath("history.sqlite")).rows("SELECT run, source FROM books ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][0].toString(), "holder");
    EXPECT_EQ(rows[2][1].toString(), a.source);
}

// A lock held past the busy timeout is no Quorvane's: it is waited for once
// in the run, opening included, and no later book of the run waits for it again.
TEST(History, ALockHeldTooLongIsWaitedForOnce) {
    QTemporaryDir data, books;
    { ConversionHistory(data.path()).record(ConvertedBook(books.path(), "Before")); }
    QProcess holder;
    // The hold outlasts the busy timeout T by 4000 ms. Waiting the full T twice would take 2T,
    // longer than T + 4000 whenever T exceeds 4000, so the holder would already have let go.
    holder.start(QV_HISTORY_WRITER, {"hold", data.path(), QString::number(ConversionHistory::kBusyTimeoutMs + 4000)});
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().data();
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    ConversionHistory history(data.path());
    ASSERT_TRUE(history.usable());
    // The first record fails after waiting out the busy timeout.
    EXPECT_FALSE(history.record(ConvertedBook(books.path(), "First")));
    EXPECT_FALSE(Released(holder)) << "the lock was waited for more than once";
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_FALSE(history.record(ConvertedBook(books.path(), "Second")));  // free now, but given up on
    // Two rows: Before and the holder's. Neither First nor Second was written.
    EXPECT_EQ(RawDatabase(data.filePath("history.sqlite")).rows("SELECT run FROM books").size(), 2u);
    ConversionHistory next(data.path());  // the next run records again
    EXPECT_TRUE(next.record(ConvertedBook(books.path(), "Third")));
}

// A book or PDF rewritten in place, same size, its modification time put back.
TEST(History, ABookOrPdfRewrittenInPlaceIsConvertedAgain) {
    QTemporaryDir data, books;
    ConversionHistory history(data.path());
    const BookRecord book = ConvertedBook(books.path(), "Book"), pdf = ConvertedBook(books.path(), "Pdf"),
                     same = ConvertedBook(books.path(), "Same");
    for (const BookRecord& b : {book, pdf, same}) ASSERT_TRUE(history.record(b));
    RewriteInPlace(book.source);
    RewriteInPlace(pdf.output);
    // The restored modification time equals the recorded one, so only the change time can tell
    // that the file was rewritten.
    EXPECT_EQ(StampOf(book.source)->mtimeNs, book.sourceStamp.mtimeNs);
    EXPECT_EQ(history.convertedBefore({book.source, pdf.source, same.source}, kA4), (Answers{false, false, true}));
}

// A history kept before change times were: the columns are added, the version
// stays (an earlier Quorvane goes on using the file), and its rows count only
// for files whose status did not change after their end.
TEST(History, AnEarlierHistoryTakesChangeTimesAndJudgesItsRowsByTheirEnd) {
    QTemporaryDir data, books;
    const QString file = data.filePath("history.sqlite");
    const BookRecord kept = ConvertedBook(books.path(), "Kept"), rewritten = ConvertedBook(books.path(), "Rewritten");
    {
        const RawDatabase db(file);
        db.rows("PRAGMA journal_mode=WAL");
        // A hand-made layout-1 table with no change-time columns, filled the way an earlier
        // history stored its books.
        db.rows("CREATE TABLE books (id INTEGER PRIMARY KEY, run TEXT, source TEXT NOT NULL, source_size INTEGER,"
                " source_mtime_ns INTEGER, source_device INTEGER, source_inode INTEGER, output TEXT,"
                " output_size INTEGER, output_mtime_ns INTEGER, output_device INTEGER, output_inode INTEGER,"
                " options TEXT NOT NULL, outcome TEXT NOT NULL, reason TEXT, log TEXT, started TEXT, ended TEXT)");
        db.rows("PRAGMA user_version = 1");
        for (const BookRecord& b : {kept, rewritten}) {
            const FileStamp s = b.sourceStamp, o = *b.outputStamp;
            db.rows(QStringLiteral("INSERT INTO books (run, source, source_size, source_mtime_ns, source_device,"
                                   " source_inode, output, output_size, output_mtime_ns, output_device, output_inode,"
                                   " options, outcome, ended) VALUES ('old', '%1', %2, %3, %4, %5, '%6', %7, %8, %9,"
                                   " %10, '%11', 'converted', '%12')")
                        .arg(b.source).arg(s.size).arg(s.mtimeNs).arg(s.device).arg(s.inode)
                        .arg(b.output).arg(o.size).arg(o.mtimeNs).arg(o.device).arg(o.inode)
                        .arg(OptionsText(kA4), b.ended.toUTC().toString(Qt::ISODateWithMs)));
        }
        ASSERT_EQ(db.value("SELECT count(*) FROM books").toInt(), 2);
    }
    // Rewritten after its row's end, so its source's change time is later than that end.
    RewriteInPlace(rewritten.source);
    ConversionHistory history(data.path());
    ASSERT_TRUE(history.usable());
    // Kept's files were written before its record's end, so it counts; Rewritten's source changed
    // status after the end, so it does not.
    EXPECT_EQ(history.convertedBefore({kept.source, rewritten.source}, kA4), (Answers{true, false}));
    const BookRecord again = ConvertedBook(books.path(), "Again");
    ASSERT_TRUE(history.record(again));
    const RawDatabase db(file);
    // The version stays 1 even after the new columns were added and a book was recorded.
    EXPECT_EQ(db.value("PRAGMA user_version").toInt(), 1);
    // A book recorded now carries the source's change time, and the check below ensures that value
    // is not simply zero.
    EXPECT_EQ(db.value(QStringLiteral("SELECT source_ctime_ns FROM books WHERE source = '%1'").arg(again.source))
                  .toLongLong(),
              again.sourceStamp.ctimeNs);
    EXPECT_NE(again.sourceStamp.ctimeNs, 0);
}
