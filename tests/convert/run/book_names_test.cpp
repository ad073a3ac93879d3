// The PDFs' names by table: the file name as it always was, "Title - Author"
// made portable, the byte budget with the hidden temporary name, and a run's
// worth of awkward names written onto a real FAT file system made for the test.
#include "common/paths.h"
#include "convert/run/book_names.h"
#include "convert/run/engine.h"
#include "convert/run/temporary_output.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const Naming kFile = Naming::FileName, kTitle = Naming::TitleAuthor;

QString Repeated(const QString& text, int times) {
    QString r;
    for (int i = 0; i < times; ++i) r += text;
    return r;
}

qsizetype Bytes(const QString& text) { return text.toUtf8().size(); }

bool AtGraphemeBoundary(const QString& whole, qsizetype at) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, whole);
    f.setPosition(at);
    return f.isAtBoundary();
}

}  // namespace

TEST(BookNames, AuthorsJoinedTwoAtMost) {
    const std::pair<QStringList, const char*> cases[] = {
        {{}, ""},
        {{"Frank Herbert"}, "Frank Herbert"},
        {{"Terry Pratchett", "Neil Gaiman"}, "Terry Pratchett & Neil Gaiman"},
        {{"A", "B", "C"}, "A & B et al."},
        {{"A", "B", "C", "D"}, "A & B et al."},
    };
    for (const auto& [authors, text] : cases) EXPECT_EQ(AuthorsText(authors), QString::fromUtf8(text)) << text;
}

TEST(BookNames, EachChoiceByTable) {
    const QString cjk = Repeated(QString::fromUtf8("書"), 3);
    const struct {
        Naming naming;
        const char* source;
        std::optional<BookFacts> facts;
        const char *base, *renamedFrom;
    } cases[] = {
        // The file name choice keeps today's names exactly, whatever the book says.
        {kFile, "/b/What?.lit", BookFacts{"Dune", {"Frank Herbert"}}, "What?", ""},
        {kFile, "/b/con.lit", std::nullopt, "con", ""},
        {kFile, "/b/archive.tar.lit", std::nullopt, "archive.tar", ""},
        {kTitle, "/b/0001.lit", BookFacts{"Dune", {"Frank Herbert"}}, "Dune - Frank Herbert", ""},
        {kTitle, "/b/0002.lit", BookFacts{"Good Omens", {"Terry Pratchett", "Neil Gaiman"}},
         "Good Omens - Terry Pratchett & Neil Gaiman", ""},
        {kTitle, "/b/0003.lit", BookFacts{"Dune", {}}, "Dune", ""},
        {kTitle, "/b/0004.lit", BookFacts{"Omnibus", {"A", "B", "C"}}, "Omnibus - A & B et al.", ""},
        // No title, or one that leaves nothing: the file name, made portable too.
        {kTitle, "/b/0005.lit", std::nullopt, "0005", ""},
        {kTitle, "/b/0006.lit", BookFacts{"", {"Anon"}}, "0006", ""},
        {kTitle, "/b/0007.lit", BookFacts{" . ", {"Anon"}}, "0007", ""},
        {kTitle, "/b/What?.lit", std::nullopt, "What_", "What?.pdf"},
        {kTitle, "/b/con.lit", std::nullopt, "con_", "con.pdf"},
        {kTitle, "/b/Con.txt.lit", std::nullopt, "Con_.txt", "Con.txt.pdf"},
        {kTitle, "/b/....lit", std::nullopt, "_", "....pdf"},
        // Refused and control characters, ends, device names.
        {kTitle, "/b/1.lit", BookFacts{"Who?", {"AC/DC"}}, "Who_ - AC_DC", "Who? - AC/DC.pdf"},
        {kTitle, "/b/2.lit", BookFacts{"\"*:<>?\\|/", {}}, "_________", "\"*:<>?\\|/.pdf"},
        {kTitle, "/b/3.lit", BookFacts{"???", {"***"}}, "___ - ___", "??? - ***.pdf"},
        {kTitle, "/b/4.lit", BookFacts{"Line\nBreak\tTab\x7f" "end", {}}, "Line_Break_Tab_end", "Line\nBreak\tTab\x7f" "end.pdf"},
        {kTitle, "/b/5.lit", BookFacts{"Dune.", {"Frank Herbert "}}, "Dune - Frank Herbert", "Dune. - Frank Herbert .pdf"},
        {kTitle, "/b/6.lit", BookFacts{" .hidden", {}}, "hidden", " .hidden.pdf"},
        {kTitle, "/b/7.lit", BookFacts{"CON", {}}, "CON_", "CON.pdf"},
        {kTitle, "/b/8.lit", BookFacts{"lpt9.notes", {}}, "lpt9_.notes", "lpt9.notes.pdf"},
        {kTitle, "/b/9.lit", BookFacts{"Aux", {"Someone"}}, "Aux - Someone", ""},  // "Aux - Someone.pdf" is no device
        {kTitle, "/b/10.lit", BookFacts{"COM10", {}}, "COM10", ""},
        {kTitle, "/b/11.lit", BookFacts{"Console", {}}, "Console", ""},
        {kTitle, "/b/12.lit", BookFacts{cjk, {QString::fromUtf8("作者")}}, "書書書 - 作者", ""},
        {kTitle, "/b/13.lit", BookFacts{QString::fromUtf8("🚀 Rocket"), {"Ann"}}, "🚀 Rocket - Ann", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const BookName name = PdfBaseName(c.naming, QString::fromUtf8(c.source), c.facts);
        EXPECT_EQ(name.base, QString::fromUtf8(c.base));
        EXPECT_EQ(name.renamedFrom, QString::fromUtf8(c.renamedFrom));
    }
    EXPECT_TRUE(IsDeviceName("nul") && IsDeviceName("CoM1.txt.lit") && IsDeviceName("CON .pdf"));
    EXPECT_FALSE(IsDeviceName("CONSOLE") || IsDeviceName("COM0") || IsDeviceName("LPT") || IsDeviceName("xCON"));
    EXPECT_EQ(RefusedCharacters("a?b:c?\x01.pdf"), QString("?:\x01"));
    EXPECT_EQ(RefusedCharacters(QString::fromUtf8("Dune - Frank Herbert — 書.pdf")), "");
    // A lone half of a surrogate pair has no UTF-8: it is refused as a control character is.
    const BookName lone = PdfBaseName(kTitle, "/b/x.lit", BookFacts{QString("a") + QChar(0xD800) + "b", {}});
    EXPECT_EQ(lone.base, "a_b");
}

// Every name within the budget that keeps the hidden temporary name made from
// it within 255 bytes too, cut between characters a reader sees as one.
TEST(BookNames, LongNamesAreCutWithinTheBudget) {
    const int budget = PortableNameBytes();
    ASSERT_EQ(budget, 234);  // ".NAME.pdf.quorvane-XXXXXX.pdf" takes 21 bytes more
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");  // one grapheme of 25 bytes
    const QString accented = QString("e") + QChar(0x0301);
    const struct {
        const char* what;
        BookFacts facts;
        const char* endsWith;
    } cases[] = {
        {"a 300-byte CJK title", {Repeated(QString::fromUtf8("書"), 100), {"Murasaki Shikibu"}}, " - Murasaki Shikibu"},
        {"emoji families", {Repeated(family, 20), {"Ann"}}, " - Ann"},
        {"combining accents", {Repeated(accented, 200), {"Ann"}}, " - Ann"},
        {"authors longer than half", {"Title", {Repeated("Author", 40), "B"}}, ""},
        {"a cut landing on a dot", {Repeated("ab. ", 100), {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BookName name = PdfBaseName(kTitle, "/b/x.lit", c.facts);
        const QString pdf = name.base + ".pdf";
        EXPECT_LE(Bytes(pdf), budget);
        EXPECT_GT(Bytes(pdf), budget - 30) << "cut far shorter than the room";
        EXPECT_TRUE(name.base.endsWith(QString::fromUtf8(c.endsWith))) << name.base.toStdString();
        EXPECT_FALSE(name.base.endsWith('.') || name.base.endsWith(' ')) << name.base.toStdString();
        EXPECT_EQ(QString::fromUtf8(pdf.toUtf8()), pdf) << "no half of a character";
        EXPECT_FALSE(name.renamedFrom.isEmpty());
        const QString said = c.facts.title + (c.facts.authors.isEmpty() ? "" : " - " + AuthorsText(c.facts.authors));
        EXPECT_EQ(name.renamedFrom, said + ".pdf");
        // The hidden temporary name is made from the PDF's, not shortened to ".quorvane-XXXXXX.pdf".
        const QString temporary = FileNamePart(TemporaryOutputTemplate("/o/" + pdf));
        EXPECT_EQ(temporary.left(pdf.size() + 1), "." + pdf);
        EXPECT_LE(Bytes(temporary), kLongestName);
    }
    const QString title = Repeated(family, 20);
    for (const qsizetype room : {10, 24, 25, 26, 49, 50, 51, 200}) {
        const QString cut = CutToBytes(title, room);
        EXPECT_LE(Bytes(cut), room);
        EXPECT_EQ(cut.size() % family.size(), 0) << room << ": a family split";
        EXPECT_TRUE(AtGraphemeBoundary(title, cut.size()));
    }
    EXPECT_EQ(CutToBytes(Repeated(accented, 5), 5), Repeated(accented, 1)) << "the accent stays with its letter";
}

TEST(BookNames, TheNamingChoiceCountsAsAnOption) {
    const QStringList converter{"--paper-size", "a4"};
    EXPECT_EQ(HistoryOptions(converter, kFile), converter) << "as every book was recorded before the choice";
    EXPECT_NE(HistoryOptions(converter, kTitle), converter);
    EXPECT_EQ(HistoryOptions(converter, kTitle).mid(0, 2), converter);
}

// The books a run reads before it names their PDFs: none under the file name
// choice, nor one converted before (its PDF stands), nor one read already;
// and the facts found again by the absolute paths the engine asks with.
TEST(BookNames, TheBooksReadBeforeNamingAndTheirLookup) {
    RunPlan plan;
    plan.rows = {{1, "/b/a.lit"}, {2, "/b/b.lit", true, "/o/b.pdf"}, {3, "/b/c.lit"}, {4, "/b/d.lit"}};
    const auto none = [](quint64) { return false; };
    const struct {
        Naming naming;
        std::function<bool(quint64)> read;
        std::vector<quint64> expected;
    } cases[] = {
        {kFile, none, {}},
        {kTitle, none, {1, 3, 4}},
        {kTitle, [](quint64 id) { return id == 3; }, {1, 4}},
    };
    for (const auto& c : cases) {
        plan.naming = c.naming;
        EXPECT_EQ(RowsToRead(plan, c.read), c.expected) << int(c.naming);
    }
    const BookFactsLookup lookup = FactsByPath({{"/b/a.lit", {"Dune", {"Frank Herbert"}}}, {"rel/c.lit", {"C", {}}}});
    ASSERT_TRUE(lookup("/b/a.lit"));
    EXPECT_EQ(lookup("/b/a.lit")->title, "Dune");
    EXPECT_EQ(lookup("/b/a.lit")->authors, QStringList{"Frank Herbert"});
    ASSERT_TRUE(lookup(QDir::current().absoluteFilePath("rel/c.lit")));
    EXPECT_EQ(lookup(QDir::current().absoluteFilePath("rel/c.lit"))->title, "C");
    EXPECT_FALSE(lookup("/b/d.lit"));
    EXPECT_FALSE(lookup("/b/A.lit")) << "paths are told apart by case";
}

namespace {

// A FAT file system in a file, written and listed with mtools: no mount needed.
class FatImage {
public:
    explicit FatImage(const QString& folder) : m_image(folder + "/fat.img"), m_content(folder + "/content") {
        QFile(m_content).open(QIODevice::WriteOnly);
        QFile image(m_image);
        ok = image.open(QIODevice::WriteOnly) && image.resize(16 * 1024 * 1024);
        image.close();
        ok = ok && test::RunTool("mkfs.vfat", {"-F", "16", m_image}) == 0;
    }
    // 0 when the file system took the name; an existing name (in any case) is kept, not replaced.
    int copy(const QString& name) { return test::RunTool("mcopy", {"-D", "s", "-i", m_image, m_content, "::" + name}); }
    QStringList names() {
        QString out;
        test::RunTool("mdir", {"-b", "-i", m_image, "::"}, &out);
        QStringList listed;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) listed << line.mid(3);  // after "::/"
        return listed;
    }
    bool ok = false;

private:
    QString m_image, m_content;
};

// mtools 4.0 writes a character beyond the first 65,536 as one UTF-16 unit,
// its low half: what it lists back for such a name.
QString AsMtoolsLists(const QString& name) {
    QString listed;
    for (const char32_t c : name.toUcs4()) listed += c > 0xFFFF ? QChar(char16_t(c & 0xFFFF)) : QString::fromUcs4(&c, 1);
    return listed;
}

}  // namespace

// A run's awkward books named "Title - Author": every name and its hidden
// temporary name go onto a real FAT file system as they are, all distinct.
TEST(BookNames, AWholeRunOfAwkwardNamesFitsOnAFatDrive) {
    QStringList refused;
    for (const QChar c : QString("\"*:<>?\\|/")) refused << "Who" + QString(c) + "me";
    const struct {
        const char* source;
        std::optional<BookFacts> facts;
    } books[] = {
        {"/b/1.lit", BookFacts{refused.join(' '), {"AC/DC"}}},
        {"/b/2.lit", BookFacts{"Trailing dot.", {"Space "}}},
        {"/b/3.lit", BookFacts{"Control\x01\x1f" "chars\x7f", {}}},
        {"/b/con.lit", std::nullopt},
        {"/b/Con.txt.lit", std::nullopt},
        {"/b/AUX.lit", BookFacts{"NUL", {}}},
        {"/b/5.lit", BookFacts{Repeated(QString::fromUtf8("書"), 100), {QString::fromUtf8("紫式部")}}},
        {"/b/6.lit", BookFacts{Repeated(QString::fromUtf8("書"), 100), {QString::fromUtf8("紫式部")}}},  // the same, cut
        {"/b/7.lit", BookFacts{QString::fromUtf8("🚀 Rocket 👨‍👩‍👧 Family"), {"Ann"}}},
        {"/b/8.lit", BookFacts{"Dune", {"Frank Herbert"}}},
        {"/b/9.lit", BookFacts{"DUNE", {"FRANK HERBERT"}}},  // differs only in case
        {"/b/10.lit", BookFacts{"dune", {"frank herbert"}}},
        {"/b/11.lit", BookFacts{"\"*:<>?\\|", {}}},  // all refused
        {"/b/12.lit", BookFacts{"?*?", {}}},
    };
    OutputNames names({}, NameRulesFor(kTitle));
    QStringList pdfs, temporaries;
    for (const auto& b : books) {
        const BookName name = PdfBaseName(kTitle, b.source, b.facts);
        const QString path = names.claim(b.source, OutputPathFor(b.source, OutputPlace{false, "/o"}, name.base),
                                         [](const QString&) { return false; });
        pdfs << FileNamePart(path);
        temporaries << FileNamePart(TemporaryOutputTemplate(path)).replace("XXXXXX", "Ab12Cd");
    }
    EXPECT_EQ(pdfs.mid(9, 3), QStringList({"Dune - Frank Herbert.pdf", "DUNE - FRANK HERBERT (2).pdf",
                                           "dune - frank herbert (3).pdf"}));
    QSet<QString> folded;
    for (const QString& pdf : pdfs) {
        folded.insert(pdf.toCaseFolded());
        EXPECT_LE(Bytes(pdf), PortableNameBytes()) << pdf.toStdString();
        EXPECT_TRUE(RefusedCharacters(pdf).isEmpty()) << pdf.toStdString();
    }
    EXPECT_EQ(folded.size(), pdfs.size()) << "two names differ only in case: " << pdfs.join(" | ").toStdString();
    for (const QString& t : temporaries) EXPECT_LE(Bytes(t), kLongestName) << t.toStdString();

    QTemporaryDir dir;
    FatImage fat(dir.path());
    ASSERT_TRUE(fat.ok) << "mkfs.vfat failed (dosfstools and mtools come with ./dev.sh)";
    QStringList expected;
    for (const QString& name : pdfs + temporaries) {
        EXPECT_EQ(fat.copy(name), 0) << name.toStdString();
        expected << AsMtoolsLists(name);
    }
    QStringList listed = fat.names();
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected) << "the file system changed, refused or merged a name";
}

// The check above can fail: names the PDF's file choice keeps as they are do not all fit.
TEST(BookNames, TheFatCheckTellsARefusedNameAndACaseClash) {
    QTemporaryDir dir;
    FatImage fat(dir.path());
    ASSERT_TRUE(fat.ok);
    const QStringList given{"What?.pdf", "Dune.pdf", "DUNE.pdf", "ok.pdf"};
    for (const QString& name : given) fat.copy(name);
    QStringList listed = fat.names();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"Dune.pdf", "ok.pdf"}));
}
