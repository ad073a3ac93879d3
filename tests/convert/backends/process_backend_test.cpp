// One converter process per book, with real child processes: exit statuses,
// start failures, arguments, the log, progress lines, and nothing of a
// converter's process group left once its book has ended.
#include "convert/backends/backend_choice.h"
#include "convert/backends/log_reason.h"
#include "convert/backends/process_backend.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <fcntl.h>
#include <map>

using namespace qv;
using namespace qv::test;

namespace {


// A converter script in a temporary folder, run through the backend.
class Books {
public:
    explicit Books(const QByteArray& script, QStringList options = {}) {
        WriteFile(program(), "#!/bin/sh\n" + script);
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_converter = std::make_unique<ProcessConverter>(
            ConverterSetup{program(), {}, options, ConverterEnvironment(m_dir.path())});
        QObject::connect(m_converter.get(), &Converter::ended, [this](quint64 id, ConversionEnd e) { ends[id] = e; });
        QObject::connect(m_converter.get(), &Converter::progress,
                         [this](quint64 id, double f) { progress[id].push_back(f); });
        QObject::connect(m_converter.get(), &Converter::alive, [this](quint64 id) { ++alive[id]; });
        m_converter->setLivenessInterval(200);
    }
    QString program() const { return m_dir.filePath("convert"); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    ConversionEnd convert(quint64 id, const QString& input = "in.lit") {
        m_converter->start({id, path(input), path("out.pdf"), path(QStringLiteral("log-%1").arg(id))});
        EXPECT_TRUE(QTest::qWaitFor([&] { return ends.count(id) > 0; }, 30000));
        return ends[id];
    }
    QByteArray log(quint64 id) const {
        QFile f(path(QStringLiteral("log-%1").arg(id)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Converter& converter() { return *m_converter; }
    std::map<quint64, ConversionEnd> ends;
    std::map<quint64, std::vector<double>> progress;
    std::map<quint64, int> alive;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ProcessConverter> m_converter;
};

}  // namespace

// Start failures, Stop and helpers are in backends_test.cpp, for both backends.
TEST(ProcessConverter, ExitStatuses) {
    struct Case {
        const char* script;
        bool started;
        int32_t status;
    } cases[] = {
        {"exit 0", true, 0},
        {"exit 3", true, 3},
        {"kill -9 $$", true, -1},
        {"exit 259", true, 3},  // 259 is an ordinary status here (as a byte)
    };
    for (const auto& c : cases) {
        Books books(c.script);
        const ConversionEnd end = books.convert(1);
        EXPECT_EQ(end.started, c.started) << c.script;
        EXPECT_EQ(end.status, c.status) << c.script;
    }
}

TEST(ProcessConverter, ArgumentsArriveIntactAndOutputGoesToTheLog) {
    Books books("printf '%s|' \"$@\"; echo \"tmp=$TMPDIR\"; echo err >&2", {"--paper-size", "a4", "$HOME"});
    ASSERT_EQ(books.convert(7, "-x \"quoted\" name.lit").status, 0);
    EXPECT_EQ(books.log(7), books.path("-x \"quoted\" name.lit").toUtf8() + "|" + books.path("out.pdf").toUtf8() +
                                "|--paper-size|a4|$HOME|tmp=" + books.folder().toUtf8() + "\nerr\n");
}

TEST(ProcessConverter, ProgressLinesBecomeFractions) {
    Books books("echo 'Converting'; printf '10%% Reading\\n2'; sleep 0.1; printf '5%% Transforms\\r'; "
                "printf '\\377\\001 junk\\n'; echo '50%x'; echo '90% Rendering'; echo '100% Output saved'");
    ASSERT_EQ(books.convert(1).status, 0);
    // Lines that arrive together count by their last; which ones do depends on the pipe.
    const std::vector<double>& seen = books.progress[1];
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.10);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (const double f : seen) EXPECT_TRUE(f == 0.10 || f == 0.25 || f == 0.90 || f == 1.0) << f;  // never "50%x"
}

// A progress line that comes no further is word of life, not progress.
TEST(ProcessConverter, AProgressLineThatComesNoFurtherIsAlive) {
    // Each line once the one before was heard: the converter waits for a word
    // on a pipe (an end of the pipe without one is no word).
    Books books("for line in '30% Rendering' '30% Rendering' '20% Writing' '40% Writing'; do\n"
                "  until read go < \"$2.go\"; do :; done; echo \"$line\"\ndone\n");
    const QByteArray go = QFile::encodeName(books.path("out.pdf.go"));
    ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
    books.converter().setStallLimit(3600);  // its processor time looked at every ten seconds only
    books.converter().start({1, books.path("in.lit"), books.path("out.pdf"), books.path("log-1")});
    const auto heard = [&] { return books.progress[1].size() + size_t(books.alive[1]); };
    for (size_t line = 1; line <= 4; ++line) {
        int fd = -1;  // opened without blocking: refused until the converter waits on the pipe
        ASSERT_TRUE(QTest::qWaitFor([&] { return (fd = ::open(go.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 30000));
        EXPECT_EQ(::write(fd, "go\n", 3), 3);
        ::close(fd);
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard() == line; }, 30000)) << line;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return books.ends.count(1) > 0; }, 30000));
    EXPECT_EQ(books.progress[1], (std::vector<double>{0.30, 0.40}));
    EXPECT_EQ(books.alive[1], 2);
}

// calibre says nothing while it renders: a converter whose processes work is
// alive, one that only waits is not, whatever it printed before.
TEST(ProcessConverter, AQuietConverterThatWorksIsAlive) {
    Books books("case \"$1\" in *busy*) end=$(($(date +%s) + 2)); while [ $(date +%s) -lt $end ]; do :; done ;; "
                "*) sleep 2 ;; esac; printf '%%PDF' > \"$2\"");
    EXPECT_EQ(books.convert(1, "busy.lit").status, 0);
    EXPECT_EQ(books.convert(2, "idle.lit").status, 0);
    EXPECT_GE(books.alive[1], 3);
    EXPECT_EQ(books.alive[2], 0);
    EXPECT_TRUE(books.progress[1].empty() && books.progress[2].empty());  // no progress made up
}

// calibre answers TERM with an ordinary failure ("Kill signal received",
// status 1): a book stopped so is still stopped, not failed.
TEST(ProcessConverter, AConverterThatFailsOnStopWasStopped) {
    Books books("trap 'echo Kill signal received >&2; exit 1' TERM; touch \"$2.started\"; sleep 300 & wait");
    books.converter().start({1, books.path("in.lit"), books.path("out.pdf"), books.path("log-1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(books.path("out.pdf.started")); }, 30000));
    books.converter().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return books.ends.count(1) > 0; }, 30000));
    EXPECT_EQ(books.ends[1].status, 1);
    EXPECT_TRUE(books.ends[1].interrupted);
}

// A log on a full disk keeps nothing; the reason still comes from what the
// converter said.
TEST(ProcessConverter, TheReasonOutlivesALogThatCannotBeWritten) {
    Books books("echo 'converting' ; echo 'ValueError: Not a valid LIT file' >&2; exit 1");
    books.converter().start({1, books.path("in.lit"), books.path("out.pdf"), "/dev/full"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return books.ends.count(1) > 0; }, 30000));
    EXPECT_EQ(books.ends[1].reason.english(), "ValueError: Not a valid LIT file");
}

// Only the end of what it said is kept: a long line, cut to a reason's length,
// and never an early line out of reach.
TEST(ProcessConverter, TheReasonIsReadFromTheEndOfItsOutput) {
    Books books("echo 'Error: an early line'; head -c 204800 /dev/zero | tr '\\0' a; echo; echo '34% Rendering'; exit 1");
    ASSERT_EQ(books.convert(1).status, 1);
    EXPECT_EQ(books.ends[1].reason.english().size(), kReasonLength);
    EXPECT_TRUE(books.ends[1].reason.english().startsWith("aaaa"));
}
