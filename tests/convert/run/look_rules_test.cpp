// What the run does again for a look, by table: the page-number fault of
// calibre 6.13 and an empty outline; and what it reads from the system:
// calibre's hyphenation dictionaries and a PDF's outline.
#include "convert/run/look_rules.h"
#include "convert/run/look_support.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Splits an option string at spaces and drops empty pieces, so a case can be written as one
// string; a value that itself holds spaces, such as kFooter, has to be appended as a separate
// element instead.
QStringList Split(const char* options) { return QString::fromUtf8(options).split(' ', Qt::SkipEmptyParts); }

// The end of calibre 6.13's output for a book with content after its body,
// converted with page numbers.
const char kFaultOutput[] =
    "  File \"/usr/lib/calibre/calibre/ebooks/pdf/html_writer.py\", line 1069, in add_header_footer\n"
    "    raise ValueError('The number of header/footers pages ({}) != number of document pages ({})'.format(\n"
    "ValueError: The number of header/footers pages (3) != number of document pages (2)\n";

// The template holds spaces, so it is appended after Split as one element; the retry has to drop
// it together with the --pdf-footer-template flag before it.
const char kFooter[] = R"(<footer><div style="margin-left: auto; font-size: 18pt">_PAGENUM_</div></footer>)";

}  // namespace

// Only the message with both counts written as digits is the fault. The source line with {}
// placeholders, an unrelated error, empty output and a message without "header/footers" all give
// false. The message at the end of a longer traceback, or ending in CR LF, gives true.
TEST(PageNumberFault, TheMessageOfCalibre613) {
    const std::pair<const char*, bool> cases[] = {
        {kFaultOutput, true},
        {"ValueError: The number of header/footers pages (120) != number of document pages (119)", true},
        {"The number of header/footers pages (1) != number of document pages (12)\r\n", true},
        {"ValueError: The number of header/footers pages ({}) != number of document pages ({})",
         false},  // the source line
        {"ValueError: fail.lit is not a LIT book", false},
        {"", false},
        {"The number of pages (3) != number of document pages (2)", false},
    };
    for (const auto& [output, fault] : cases) EXPECT_EQ(IsPageNumberFault(QString::fromUtf8(output)), fault) << output;
}

// The expected retry removes --pdf-page-numbers and the header and footer templates with their
// values, whether the value follows as its own element or joins the flag with "=". Every other
// option keeps its order.
TEST(PageNumberFault, RetriedOnceWithoutPageNumbersHeaderOrFooter) {
    const QStringList large = Split("--paper-size a4 --pdf-default-font-size 24 --pdf-footer-template") << kFooter;
    const struct Case {
        QStringList options;
        const char* output;
        // nullopt means no retry: expected when the options carry nothing to remove or when the
        // output is not the page-number fault.
        std::optional<QStringList> retry;
    } cases[] = {
        {Split("--paper-size a4 --pdf-page-numbers --pdf-add-toc"), kFaultOutput,
         Split("--paper-size a4 --pdf-add-toc")},
        {large, kFaultOutput, Split("--paper-size a4 --pdf-default-font-size 24")},
        {Split("--pdf-header-template <p>_TITLE_</p> --paper-size a5"), kFaultOutput, Split("--paper-size a5")},
        {Split("--pdf-footer-template=<p>_PAGENUM_</p> --pdf-page-numbers --unit millimeter"), kFaultOutput,
         Split("--unit millimeter")},
        // Nothing to leave out: the retry would fail the same way.
        {Split("--paper-size a4 --pdf-add-toc"), kFaultOutput, std::nullopt},
        // Another failure is no reason to drop the page numbers.
        {Split("--paper-size a4 --pdf-page-numbers"), "ValueError: fail.lit is not a LIT book", std::nullopt},
        {Split("--paper-size a4 --pdf-page-numbers"), "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryWithoutPageNumbers(c.options, QString::fromUtf8(c.output)), c.retry)
            << c.options.join(' ').toStdString();
}

// The three heading options are appended only when the outline count is 0 and they are not in the
// options already, so a book is converted again at most once; any count above 0 gives nullopt.
TEST(OutlineFromHeadings, RetriedOnceWhenTheOutlineCameOutEmpty) {
    const QStringList options = Split("--paper-size a4 --preserve-cover-aspect-ratio");
    // The first outline level comes from h1 and h2 elements in the h namespace, written as one
    // XPath union.
    const QStringList headings{"--use-auto-toc", "--level1-toc", "//h:h1|//h:h2"};
    EXPECT_EQ(OutlineFromHeadingsOptions(), headings);
    EXPECT_EQ(RetryWithOutlineFromHeadings(options, 0), options + headings);
    EXPECT_EQ(RetryWithOutlineFromHeadings(options, 1), std::nullopt);
    EXPECT_EQ(RetryWithOutlineFromHeadings(options, 40), std::nullopt);
    EXPECT_EQ(RetryWithOutlineFromHeadings(options + headings, 0), std::nullopt);  // tried already
}

// Items are counted at every depth: the nested case has two top-level items and three below them,
// giving 5. A document without an outline element gives 0, while XML cut short, a root other than
// pdf2xml or empty input give nullopt.
TEST(PdfOutline, CountedFromPdftohtmlsXml) {
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n"
        "<pdf2xml producer=\"poppler\" version=\"22.12.0\">\n<page number=\"1\">\n"
        "<text top=\"1\" font=\"0\">Three &amp; more</text>\n</page>\n";
    const struct Case {
        const char* name;
        QByteArray xml;
        std::optional<int> items;
    } cases[] = {
        {"flat",
         head + "<outline>\n<item page=\"2\">Chapter 1</item>\n<item page=\"4\">Chapter 2</item>\n"
                "<item page=\"6\">Chapter 3</item>\n</outline>\n</pdf2xml>\n",
         3},
        {"nested",
         head + "<outline>\n<item page=\"1\">Book One</item>\n<outline>\n<item page=\"2\">Part A</item>\n"
                "<item page=\"3\">Part B</item>\n</outline>\n<item page=\"4\">Book &lt;Two&gt;</item>\n"
                "<outline>\n<item page=\"5\">Part C</item>\n</outline>\n</outline>\n</pdf2xml>\n",
         5},
        {"no outline", head + "</pdf2xml>\n", 0},
        {"cut short", head + "<outline>\n<item page=\"2\">Chapter 1</item>\n", std::nullopt},
        {"cut in the outline", head + "<outline>\n<item page=\"2\">Chapter 1</item>\n</pdf2xml>\n", std::nullopt},
        {"not pdftohtml's", "<html><outline><item/></outline></html>", std::nullopt},
        {"empty", "", std::nullopt},
        // Page text with what XML does not allow is not read.
        {"odd page text",
         "<pdf2xml>\n<page><text>\x01 <item> & </text></page>\n<outline>\n<item page=\"1\">A</item>\n"
         "</outline>\n</pdf2xml>\n",
         1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountOutlineItems(c.xml), c.items) << c.name;
}

// A file holding only a PDF header line and a path that does not exist both give nullopt, not 0,
// so neither reads as a PDF whose outline came out empty.
TEST(PdfOutline, NoneForAFileThatIsNoPdf) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("fake.pdf"), "%PDF-1.4 fake\n");
    EXPECT_EQ(PdfOutlineEntries(dir.filePath("fake.pdf")), std::nullopt);
    EXPECT_EQ(PdfOutlineEntries(dir.filePath("missing.pdf")), std::nullopt);
}

// Debian's layout and calibre's own, found through links to the program.
TEST(Hyphenation, FoundBesideTheConverterAsEachCalibreKeepsIt) {
    QTemporaryDir dir;
    // The archive's path below each layout's data folder; the layouts differ in where that folder
    // sits relative to the program.
    const QString dictionaries = "hyphenation/dictionaries.tar.xz";
    WriteFile(dir.filePath("debian/bin/ebook-convert"));
    WriteFile(dir.filePath("debian/share/calibre/" + dictionaries));
    WriteFile(dir.filePath("own/ebook-convert"));
    WriteFile(dir.filePath("own/resources/" + dictionaries));
    WriteFile(dir.filePath("bare/bin/ebook-convert"));
    // The hyphenation folder alone is not enough: the archive itself must be there.
    QDir().mkpath(dir.filePath("bare/share/calibre/hyphenation"));  // a folder without the dictionaries
    WriteFile(dir.filePath("folder/bin/ebook-convert"));
    // A directory at the archive's path is not accepted: it has to be a regular file.
    QDir().mkpath(dir.filePath("folder/share/calibre/" + dictionaries));  // not a file
    QDir().mkpath(dir.filePath("links"));
    // Links are followed to their targets, so to-debian is found through the first layout; ASSERT
    // stops the test if links cannot be made here.
    ASSERT_TRUE(QFile::link(dir.filePath("debian/bin/ebook-convert"), dir.filePath("links/to-debian")));
    ASSERT_TRUE(QFile::link(dir.filePath("bare/bin/ebook-convert"), dir.filePath("links/to-bare")));
    // If the search looked beside the link instead of its target, to-bare would be found; its case
    // expects false.
    WriteFile(dir.filePath("links/resources/" + dictionaries));  // beside the link, not the program
    const std::pair<const char*, bool> cases[] = {
        {"debian/bin/ebook-convert", true},  {"own/ebook-convert", true}, {"bare/bin/ebook-convert", false},
        {"folder/bin/ebook-convert", false}, {"links/to-debian", true},   {"links/to-bare", false},
        {"nowhere/ebook-convert", false},
    };
    for (const auto& [program, found] : cases)
        EXPECT_EQ(CalibreHasHyphenation(dir.filePath(program)), found) << program;
}
