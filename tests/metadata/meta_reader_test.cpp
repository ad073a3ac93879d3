// The book reader in its own process: calibre's reader on books made here
// by calibre, on damaged and hostile files, many books through one process;
// and a reader that dies, hangs, floods or cannot start, played by a small
// stand-in program.
#include "metadata/cover_picture.h"
#include "metadata/meta_reader.h"
#include "tests/support/fakes.h"
#include "tests/support/lit_books.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

using P = FactsProblem;

struct Read {
    std::map<quint64, BookMeta> facts;
    std::vector<qint64> readers;  // the reader that answered each, in order
};

// Every path through the reader, numbered from 1; waits for every answer.
Read ReadAll(MetaReader& reader, const QStringList& paths,
             const std::function<void(quint64)>& onEach = {}) {
    Read r;
    QObject listener;
    QObject::connect(&reader, &MetaReader::factsRead, &listener, [&](quint64 id, const BookMeta& f) {
        r.facts[id] = f;
        r.readers.push_back(reader.processId());
        if (onEach) onEach(id);
    });
    for (int i = 0; i < paths.size(); ++i) reader.read(quint64(i + 1), paths[i]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.facts.size() == size_t(paths.size()); }, 300000)) << r.facts.size();
    EXPECT_TRUE(reader.idle());
    return r;
}

// A reader played by python3: answers every book with its path as the title,
// after its first line; a path holding "hang" is never answered, "die" ends
// it, "flood" gets an endless line, and "limit" is answered with the
// address-space limit it runs under.
constexpr char kStandIn[] = R"PY(
import json, os, resource, sys, time
out = sys.stdout
out.write('noise before the first line\n{"ready": true}\n'); out.flush()
for line in sys.stdin:
    req = json.loads(line)
    path = req['path']
    if 'hang' in path:
        time.sleep(3600)
    if 'die' in path:
        os._exit(9)
    if 'flood' in path:
        while True:
            out.write('x' * 65536)
    title = str(resource.getrlimit(resource.RLIMIT_AS)[0]) if 'limit' in path else os.path.basename(path)
    out.write(json.dumps({'id': req['id'], 'title': title}) + '\n'); out.flush()
)PY";

ReaderLaunch StandIn() {
    ReaderLaunch launch;
    launch.program = QStandardPaths::findExecutable("python3");
    launch.arguments = {"-c", kStandIn};
    return launch;
}

class CalibreReader : public CoverBookSuite {
protected:
    QString copyOf(const QString& book, const QString& name) {
        const QString path = here.filePath(name);
        EXPECT_TRUE(QFile::copy(book, path));
        return path;
    }
    QTemporaryDir here;
};

}  // namespace

// What a collection holds, through one reader process: books with and
// without a cover (calibre's own reader loses the title of those), a book
// locked to its owner, one without a title, broken files, a huge one, and
// names that are no book at all. Each row's answer is its own.
TEST_F(CalibreReader, EveryKindOfBookThroughOneReader) {
    const QString coverless = SampleCopy(here.path(), "The Lamp Keeper.lit", "00123.lit");
    const QString locked = SampleCopy(here.path(), "The Lamp Keeper.lit", "locked.lit");
    ASSERT_TRUE(LockToOwner(locked));
    const QString untitled = SampleCopy(here.path(), "The Lamp Keeper.lit", "untitled.lit");
    ASSERT_TRUE(BlankText(untitled, "The Lamp Keeper"));
    const QString cut = copyOf(withCover, "cut.lit");
    ASSERT_TRUE(CutShort(cut, 3000));
    const QString huge = copyOf(withCover, "huge.lit");
    ASSERT_TRUE(GrowTo(huge, qint64(3) << 30));
    const QString junk = here.filePath("junk.lit");
    WriteFile(junk, QByteArray("ITOLITLS") + QByteArray(5000, '\xff'));
    const QString empty = here.filePath("empty.lit");
    WriteFile(empty, "");
    const QString folder = here.filePath("folder.lit");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = here.filePath("fifo.lit");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);  // nobody ever writes to it
    const struct {
        QString path;
        P problem;
        const char *title, *authors;
        bool cover;
    } cases[] = {
        {withCover, P::None, "Lamp With Cover", "A. Writer|B. Other", true},
        {coverless, P::None, "The Lamp Keeper", "Quorvane Samples", false},
        {SampleCopy(here.path(), "Étoiles de Žižkov.lit", "2.lit"), P::None, "Étoiles de Žižkov — Ein Märchen", "Quorvane Samples", false},
        {locked, P::Locked, "", "", false},
        {untitled, P::Untitled, "", "Quorvane Samples", false},
        {cut, P::Broken, "", "", false},
        {huge, P::None, "Lamp With Cover", "A. Writer|B. Other", true},
        {junk, P::Broken, "", "", false},
        {empty, P::Broken, "", "", false},
        {here.filePath("gone.lit"), P::Missing, "", "", false},
        {folder, P::NotAFile, "", "", false},
        {fifo, P::NotAFile, "", "", false},
    };
    QStringList paths;
    for (const auto& c : cases) paths << c.path;
    MetaReader reader(CalibreReaderLaunch(), CoverWanted::Small);
    const Read read = ReadAll(reader, paths);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const BookMeta& f = read.facts.at(i + 1);
        SCOPED_TRACE(QFileInfo(c.path).fileName().toStdString() + ": " + f.detail.toStdString());
        EXPECT_EQ(f.problem, c.problem);
        EXPECT_EQ(f.title, QString::fromUtf8(c.title));
        EXPECT_EQ(f.authors.join('|'), QString::fromUtf8(c.authors));
        EXPECT_EQ(!f.cover.isEmpty(), c.cover);
        if (c.cover) EXPECT_EQ(CoverPicture(f.cover, {512, 512}).size(), QSize(320, 200));  // the garden map
    }
    EXPECT_EQ(std::set<qint64>(read.readers.begin(), read.readers.end()), std::set<qint64>{read.readers.front()});
    EXPECT_GT(read.readers.front(), 0);
    EXPECT_TRUE(read.facts.at(6).detail.size() > 0);  // calibre's words on the cut book
}

// A reader that dies is started again: the book it was reading is given up
// and every other book is read by the new one. What calibre leaves in its
// temporary folder, killed or not, goes with the reader.
TEST_F(CalibreReader, AReaderKilledWhileReadingIsStartedAgain) {
    QStringList paths;
    for (int i = 0; i < 12; ++i) paths << SampleCopy(here.path(), "The Lamp Keeper.lit", QStringLiteral("%1.lit").arg(i));
    QTemporaryDir tmp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    auto reader_ = std::make_unique<MetaReader>(CalibreReaderLaunch(), CoverWanted::None);
    MetaReader& reader = *reader_;
    qint64 first = 0;
    const Read read = ReadAll(reader, paths, [&](quint64 id) {
        if (id != 1) return;
        first = reader.processId();
        ::kill(pid_t(first), SIGKILL);  // the second book is asked of a dead reader
    });
    for (quint64 id = 1; id <= 12; ++id) {
        const BookMeta& f = read.facts.at(id);
        EXPECT_EQ(f.problem, id == 2 ? P::ReaderStopped : P::None) << id;
        if (id != 2) EXPECT_EQ(f.title, "The Lamp Keeper") << id;
    }
    EXPECT_GT(read.readers.back(), 0);
    EXPECT_NE(read.readers.back(), first);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1) << "the running reader's";
    reader_.reset();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    if (savedTmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp);
}

// Books taken out of the list before their turn are not read.
TEST_F(CalibreReader, BooksNoLongerWantedAreLeftOut) {
    QStringList paths;
    for (int i = 0; i < 6; ++i) paths << SampleCopy(here.path(), "The Lamp Keeper.lit", QStringLiteral("%1.lit").arg(i));
    MetaReader reader(CalibreReaderLaunch(), CoverWanted::None);
    reader.setStillWanted([](quint64 id) { return id % 2 == 1; });
    std::vector<quint64> answered;
    QObject listener;
    QObject::connect(&reader, &MetaReader::factsRead, &listener, [&](quint64 id, const BookMeta&) { answered.push_back(id); });
    for (int i = 0; i < paths.size(); ++i) reader.read(quint64(i + 1), paths[i]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.idle(); }, 120000));
    EXPECT_EQ(answered, (std::vector<quint64>{1, 3, 5}));
}

// A book the reader never finishes is given up after its time, and the
// reader started again for the next; so is one that ends the reader, or
// whose answer would not end. The reader runs under its memory limit.
TEST(BookReader, HangsDeathsAndFloodsCostOnlyTheirBook) {
    QTemporaryDir here;
    ReaderLimits limits;
    limits.msPerBook = 1500;
    limits.longestAnswer = 1 << 20;
    limits.memoryBytes = qint64(300) << 20;
    MetaReader reader(StandIn(), CoverWanted::None, limits);
    const QStringList names{"a.lit", "hang.lit", "b.lit", "die.lit", "c.lit", "flood.lit", "d.lit", "limit.lit"};
    QStringList paths;
    for (const QString& n : names) paths << here.filePath(n);
    const Read read = ReadAll(reader, paths);
    const struct {
        P problem;
        QString title;
    } expected[] = {{P::None, "a.lit"}, {P::TooSlow, ""}, {P::None, "b.lit"}, {P::ReaderStopped, ""},
                    {P::None, "c.lit"}, {P::Broken, ""},  {P::None, "d.lit"}, {P::None, QString::number(300 << 20)}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(read.facts.at(i + 1).problem, expected[i].problem) << names[i].toStdString();
        EXPECT_EQ(read.facts.at(i + 1).title, expected[i].title) << names[i].toStdString();
    }
    EXPECT_EQ(read.facts.at(2).detail, "1");  // the seconds it was given
    EXPECT_EQ(read.facts.at(6).detail, "too large to read");
    EXPECT_EQ(std::set<qint64>(read.readers.begin(), read.readers.end()).size(), 5u) << "a reader for each stretch";
}

// No reader at all, or one that ends before it is ready: every book waiting
// says so, after a second try; a book asked for later tries again.
TEST(BookReader, AReaderThatCannotStartTellsEveryBook) {
    QTemporaryDir here;
    const QString starts = here.filePath("starts");
    ReaderLaunch quits;
    quits.program = "/bin/sh";
    quits.arguments = {"-c", "echo started >> \"$0\"; exit 3", starts};
    ReaderLaunch missing;
    missing.program = here.filePath("no-calibre-debug");
    for (const ReaderLaunch& launch : {quits, missing}) {
        MetaReader reader(launch, CoverWanted::Small);
        const Read read = ReadAll(reader, {"/b/1.lit", "/b/2.lit", "/b/3.lit"});
        for (const auto& [id, f] : read.facts) EXPECT_EQ(f.problem, P::NoReader) << id;
        EXPECT_EQ(ReadAll(reader, {"/b/4.lit"}).facts.at(1).problem, P::NoReader);
    }
    EXPECT_EQ(Contents(starts), "started\nstarted\nstarted\nstarted\n");  // two tries for each batch
}
