// Each look given to the real ebook-convert, on LIT books made here from our
// own text, and what the PDFs show: paper, page numbers, printed contents,
// text size and face, margins; and calibre 6.13's pitfalls the looks handle.
#include "convert/run/look_rules.h"
#include "convert/run/look_support.h"
#include "convert/run/looks.h"
#include "tests/support/fakes.h"
#include "tests/support/pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

QByteArray Paragraphs(quint32 seed, int count) {
    static const QList<QByteArray> words = QByteArray(
                                               "lamp keeper harbour hill evening tide lantern wick glass stair rope "
                                               "salt gull window door bread kettle letter map garden river stone")
                                               .split(' ');
    QByteArray html;
    for (int p = 0; p < count; ++p) {
        html += "<p>";
        for (int w = 0; w < 70; ++w) {
            seed = seed * 1103515245u + 12345u;
            html += words[(seed >> 16) % words.size()] + ' ';
        }
        html += "</p>\n";
    }
    return html;
}

QByteArray Book(const QByteArray& title, const QByteArray& body, const QByteArray& afterBody = {}) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" +
           title + "</title></head><body><h1>" + title + "</h1>\n" + body + "</body>" + afterBody + "</html>\n";
}

struct Conversion {
    QString input, output;
    QStringList options;
    int exitCode = -1;
    QString said;  // what calibre wrote, both streams
};

// Runs the conversions two at a time, as the machine's two cores allow.
void ConvertAll(std::vector<Conversion*> jobs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (::geteuid() == 0) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (size_t first = 0; first < jobs.size(); first += 2) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (size_t i = first; i < std::min(first + 2, jobs.size()); ++i) {
            auto& p = running.emplace_back(std::make_unique<QProcess>());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start("ebook-convert", QStringList{jobs[i]->input, jobs[i]->output} + jobs[i]->options);
        }
        for (size_t i = first; i < std::min(first + 2, jobs.size()); ++i) {
            QProcess& p = *running[i - first];
            const bool finished = p.waitForFinished(300000);
            jobs[i]->said = QString::fromUtf8(p.readAll());
            jobs[i]->exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        }
    }
}

QStringList OptionsOf(LookId id, const LookChanges& changes = {}) {
    const auto applied = ApplyLook(id, changes, {"a4", true});
    if (!std::holds_alternative<PageLook>(applied)) {
        ADD_FAILURE() << LookProblemText(std::get<LookProblem>(applied), LengthUnit::Millimetre).toStdString();
        return {};
    }
    return CalibreOptionsFor(std::get<PageLook>(applied));
}

double LeftEdge(const QString& pdf, int page) {
    double left = 1e9;
    for (const PdfWord& w : PdfWords(pdf, page)) left = std::min(left, w.left);
    return left;
}

double TopEdge(const QString& pdf, int page) {
    double top = 1e9;
    for (const PdfWord& w : PdfWords(pdf, page)) top = std::min(top, w.top);
    return top;
}

// The distance most lines of the page are apart.
double LinePitch(const QString& pdf, int page) {
    std::map<double, int> tops;
    for (const PdfWord& w : PdfWords(pdf, page)) tops[std::round(w.top * 10) / 10] = 1;
    std::map<double, int> pitches;
    double previous = -1, best = 0;
    for (const auto& [top, _] : tops) {
        if (previous >= 0 && ++pitches[std::round((top - previous) * 10) / 10] > pitches[best])
            best = std::round((top - previous) * 10) / 10;
        previous = top;
    }
    return best;
}

bool EndsWithItsPageNumber(const QString& pdf, int page) {
    const QStringList lines = PdfPageLines(pdf, page);
    return !lines.isEmpty() && lines.last() == QString::number(page);
}

}  // namespace

class LooksWithCalibre : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || !PopplerInstalled()) return;
        books = new QTemporaryDir;
        QByteArray chapters, headings;
        const char* titles[] = {"The Storm", "The Harbour", "The Morning"};
        for (int c = 0; c < 3; ++c) {
            chapters += "<h2 class=\"chapter\">Chapter " + QByteArray::number(c + 1) + "</h2>\n" + Paragraphs(c + 1, 4);
            headings += "<h2>" + QByteArray(titles[c]) + "</h2>\n" + Paragraphs(c + 7, 2);
        }
        WriteFile(books->filePath("chapters.html"), Book("Three Chapters", chapters));
        // An element after the body, kept in the LIT book as it is.
        WriteFile(books->filePath("after-body.html"),
                  Book("After the Body", Paragraphs(5, 5), "<div><p>A note after the body.</p></div>"));
        WriteFile(books->filePath("headings.html"), Book("No Contents", headings));
        Conversion made[] = {
            {books->filePath("chapters.html"), books->filePath("chapters.lit"), {"--language", "en"}},
            {books->filePath("after-body.html"), books->filePath("after-body.lit"), {"--language", "en"}},
            // Neither chapters nor links make its contents: they stay empty.
            {books->filePath("headings.html"),
             books->filePath("headings.lit"),
             {"--language", "en", "--no-chapters-in-toc", "--max-toc-links", "0"}},
        };
        ConvertAll({&made[0], &made[1], &made[2]});
        for (const Conversion& c : made)
            if (c.exitCode != 0)
                ADD_FAILURE() << "could not make " << c.output.toStdString() << ":\n" << c.said.toStdString();
    }
    static void TearDownTestSuite() {
        delete books;
        books = nullptr;
    }
    void SetUp() override {
        if (!books)
            GTEST_SKIP() << "needs calibre's ebook-convert and poppler-utils (the README's test command installs them)";
    }
    static QString book(const char* name) { return books->filePath(QString::fromLatin1(name) + ".lit"); }
    QString pdf(const QString& name) { return out.filePath(name + ".pdf"); }

    static inline QTemporaryDir* books = nullptr;
    QTemporaryDir out;
};

// Paper, page numbers where promised (the last page ends with its number), a
// printed contents page where promised, and the body text as the look sets it.
TEST_F(LooksWithCalibre, EachLookGivesWhatItPromises) {
    const struct Case {
        const char* name;
        LookId look;
        LookChanges changes;
        QSizeF paper;  // points
        bool numbers, contents;
        double textPt, leftPt, pitch;  // pitch: line distance over text size, calibre's own about 1.15
        const char* family;
        bool hyphens = false;
    } cases[] = {
        {"standard", LookId::Standard, {}, {595.3, 841.9}, false, false, 15, 77, 1.14, "LiberationSerif"},
        {"screen", LookId::Screen, {}, {419.5, 595.3}, false, false, 13.5, 36, 1.14, "LiberationSerif"},
        {"printing", LookId::Printing, {}, {595.3, 841.9}, true, true, 12, 77, 1.14, "LiberationSerif"},
        {"large-print", LookId::LargePrint, {}, {595.3, 841.9}, true, false, 18, 77, 1.5, "LiberationSans"},
        {"e-reader", LookId::EReader, {}, {255.1, 340.2}, false, false, 12, 10, 1.14, "LiberationSerif"},
        // 20 pt is 26.67 px, set in 27; calibre's dictionaries hyphenate with soft hyphens.
        {"large-print 20 pt hyphenated", LookId::LargePrint, {.textPt = 20, .hyphenate = true}, {595.3, 841.9}, true,
         false, 20.25, 77, 1.5, "LiberationSans", true},
    };
    std::vector<Conversion> runs;
    for (const Case& c : cases) runs.push_back({book("chapters"), pdf(c.name), OptionsOf(c.look, c.changes)});
    std::vector<Conversion*> jobs;
    for (Conversion& r : runs) jobs.push_back(&r);
    ConvertAll(jobs);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const QString file = runs[i].output;
        SCOPED_TRACE(std::string(c.name) + ": " + runs[i].options.join(' ').toStdString());
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].said.toStdString();
        const QSizeF paper = PdfPageSize(file);
        EXPECT_NEAR(paper.width(), c.paper.width(), 1);
        EXPECT_NEAR(paper.height(), c.paper.height(), 1);
        const int pages = PdfPages(file);
        ASSERT_GE(pages, 4);  // the title page and three chapters at least
        EXPECT_EQ(EndsWithItsPageNumber(file, pages), c.numbers);
        EXPECT_EQ(EndsWithItsPageNumber(file, pages - 1), c.numbers);
        // The printed contents list each chapter with its page on the last page.
        const QString last = PdfPageLines(file, pages).join('\n');
        const QRegularExpression entries(R"(Chapter 1\s+\d+\s*\n\s*Chapter 2\s+\d+\s*\n\s*Chapter 3\s+\d+)");
        EXPECT_EQ(entries.match(last).hasMatch(), c.contents) << last.toStdString();
        const PdfBodyFont body = BodyFontOf(file);
        EXPECT_NEAR(body.pt, c.textPt, 0.34);
        EXPECT_EQ(body.family, c.family);
        EXPECT_NEAR(LeftEdge(file, 2), c.leftPt, 0.5);
        EXPECT_NEAR(LinePitch(file, 2) / c.textPt, c.pitch, 0.03);
        EXPECT_EQ(PdfText(file).contains(QChar(0x00AD)), c.hyphens);  // soft hyphens from calibre's dictionaries
    }
}

// calibre falls back to its general margin of 5 pt for a PDF margin of 0, and
// its general margin indents the text at the sides by as much again.
TEST_F(LooksWithCalibre, AMarginOfZeroIsZero) {
    const QStringList ours = OptionsOf(LookId::Screen, [] {
        LookChanges c;
        c.topMm = c.bottomMm = c.leftMm = c.rightMm = 0;
        return c;
    }());
    QStringList pdfMarginsOnly = ours;
    for (const char* side : {"top", "bottom", "left", "right"}) {
        const qsizetype at = pdfMarginsOnly.indexOf(QString("--margin-") + side);
        ASSERT_GE(at, 0) << side;
        pdfMarginsOnly.remove(at, 2);
    }
    Conversion zero{book("chapters"), pdf("zero"), ours}, fallback{book("chapters"), pdf("fallback"), pdfMarginsOnly};
    ConvertAll({&zero, &fallback});
    ASSERT_EQ(zero.exitCode, 0) << zero.said.toStdString();
    ASSERT_EQ(fallback.exitCode, 0) << fallback.said.toStdString();
    EXPECT_NEAR(LeftEdge(zero.output, 2), 0, 0.5);
    EXPECT_NEAR(LeftEdge(fallback.output, 2), 10, 0.5);
    EXPECT_NEAR(TopEdge(fallback.output, 2) - TopEdge(zero.output, 2), 5, 0.5);
}

// The page numbers' box is as tall as the bottom margin: the e-reader's 10 pt
// cuts its 12 pt numbers off; with page numbers asked for the look takes more.
TEST_F(LooksWithCalibre, PageNumbersGetABottomMarginThatHoldsThem) {
    LookChanges numbers;
    numbers.pageNumbers = true;
    const QStringList enlarged = OptionsOf(LookId::EReader, numbers);
    const qsizetype bottom = enlarged.indexOf("--pdf-page-margin-bottom");
    ASSERT_GE(bottom, 0);
    ASSERT_EQ(enlarged[bottom + 1], "15");
    QStringList asTheLookHasIt = enlarged;
    asTheLookHasIt[bottom + 1] = "10";
    Conversion held{book("chapters"), pdf("held"), enlarged}, cut{book("chapters"), pdf("cut"), asTheLookHasIt};
    ConvertAll({&held, &cut});
    ASSERT_EQ(held.exitCode, 0) << held.said.toStdString();
    ASSERT_EQ(cut.exitCode, 0) << cut.said.toStdString();
    const int pages = PdfPages(held.output);
    for (int page : {2, pages}) {
        EXPECT_TRUE(EndsWithItsPageNumber(held.output, page)) << page;
        EXPECT_FALSE(EndsWithItsPageNumber(cut.output, page)) << page;
    }
}

// calibre 6.13 fails a book with content after its body when it adds page
// numbers, its own or a footer; converted again without them, the book comes
// out whole.
TEST_F(LooksWithCalibre, ContentAfterTheBodyIsConvertedAgainWithoutPageNumbers) {
    Conversion printing{book("after-body"), pdf("printing"), OptionsOf(LookId::Printing)},
        large{book("after-body"), pdf("large"), OptionsOf(LookId::LargePrint)};
    ConvertAll({&printing, &large});
    for (const Conversion* first : {&printing, &large}) {
        ASSERT_NE(first->exitCode, 0) << first->options.join(' ').toStdString();
        EXPECT_TRUE(IsPageNumberFault(first->said)) << first->said.right(400).toStdString();
    }
    const std::optional<QStringList> retry = RetryWithoutPageNumbers(printing.options, printing.said);
    ASSERT_TRUE(retry.has_value());
    Conversion again{book("after-body"), pdf("again"), *retry};
    ConvertAll({&again});
    ASSERT_EQ(again.exitCode, 0) << again.said.toStdString();
    EXPECT_TRUE(PdfText(again.output).contains("A note after the body."));
    EXPECT_FALSE(EndsWithItsPageNumber(again.output, PdfPages(again.output)));
}

// A book whose own contents are empty gets its outline from its headings; one
// with contents keeps them.
TEST_F(LooksWithCalibre, AnEmptyOutlineIsMadeFromTheHeadings) {
    const QStringList standard = OptionsOf(LookId::Standard);
    Conversion empty{book("headings"), pdf("empty"), standard}, chapters{book("chapters"), pdf("chapters"), standard};
    ConvertAll({&empty, &chapters});
    ASSERT_EQ(empty.exitCode, 0) << empty.said.toStdString();
    ASSERT_EQ(chapters.exitCode, 0) << chapters.said.toStdString();
    EXPECT_EQ(PdfOutlineEntries(chapters.output), 3);
    EXPECT_EQ(RetryWithOutlineFromHeadings(standard, 3), std::nullopt);
    ASSERT_EQ(PdfOutlineEntries(empty.output), 0);
    const std::optional<QStringList> retry = RetryWithOutlineFromHeadings(standard, 0);
    ASSERT_TRUE(retry.has_value());
    Conversion headed{book("headings"), pdf("headed"), *retry};
    ConvertAll({&headed});
    ASSERT_EQ(headed.exitCode, 0) << headed.said.toStdString();
    EXPECT_EQ(PdfOutlineEntries(headed.output), 4);  // the title and three headings
    EXPECT_EQ(PdfText(headed.output), PdfText(empty.output)) << "the pages stay as they were";
}

TEST_F(LooksWithCalibre, DebiansCalibreHasItsHyphenationDictionaries) {
    EXPECT_TRUE(CalibreHasHyphenation(QStandardPaths::findExecutable("ebook-convert")));
}
