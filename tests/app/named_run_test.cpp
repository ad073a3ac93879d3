// "Title - Author" on the real window with calibre's reader behind the list:
// the PDFs take the names of the books the list read, a run started before
// the list has read its books waits for the reader (saying so, and Stop still
// stops it), and a book without a title, a broken one and a locked one keep
// their file names. The stand-in converter writes the PDFs, each saying
// which book it was made from.
#include "metadata/reader_launch.h"
#include "tests/support/converter_fixture.h"
#include "tests/support/form_harness.h"
#include "tests/support/lit_books.h"

using namespace qv;
using namespace qv::test;

namespace {

class NamedRunTest : public ConverterFixture {
protected:
    void SetUp() override {
        ConverterFixture::SetUp();
        if (FindCalibreDebug().isEmpty()) GTEST_SKIP() << "needs calibre's calibre-debug on PATH";
        h.bookReader = CalibreReaderLaunch();
        window = &h.make();
        window->Text1->setText(folderText);
        QTest::keyClick(window->NamesChoice, Qt::Key_Down);  // as the user chooses "Title - Author"
        ASSERT_EQ(ReadSetting(h.settings, keys::PdfNames), Naming::TitleAuthor);
        numbered = NumberedBooks(books.path());
        for (const NumberedBook& b : numbered) paths << b.path;
    }
    bool finished() { return QTest::qWaitFor([&] { return !window->batchRun().IsConverting(); }, 120000); }
    // Each PDF the run wrote, and the book it was made from.
    void expectNamedPdfs() {
        QStringList expected;
        for (const NumberedBook& b : numbered) {
            expected << b.pdf;
            EXPECT_EQ(Contents(out() + "/" + b.pdf), "%PDF-1.4 fake of " + QFileInfo(b.path).fileName().toUtf8() + "\n")
                << b.pdf.toStdString();
        }
        expected.sort();
        EXPECT_EQ(QDir(out()).entryList({"*.pdf"}, QDir::Files, QDir::Name), expected);
    }

    FormHarness h;
    Form1* window = nullptr;
    std::vector<NumberedBook> numbered;
    QStringList paths;
};

}  // namespace

TEST_F(NamedRunTest, BooksReadBeforeStartNameTheirPdfs) {
    window->ListView1->appendRows(paths);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->rowFacts()->idle(); }, 120000));
    window->PushButton2->click();
    EXPECT_EQ(window->ProgressBar1->caption(), "Processing.. please wait patiently..") << "nothing left to read";
    ASSERT_TRUE(finished());
    EXPECT_EQ(h.dialogs.messages.back().text, "Done.");
    expectNamedPdfs();
}

// Start pressed as the books are added: the reader has read none of them.
TEST_F(NamedRunTest, StartBeforeTheBooksAreReadWaitsForThem) {
    window->ListView1->appendRows(paths);
    window->PushButton2->click();
    EXPECT_EQ(window->ProgressBar1->caption(), "Reading the books' titles: 0 of 6");
    EXPECT_EQ(window->PushButton2->text(), "&Stop Converting");
    EXPECT_TRUE(window->isBusy());
    // As each book is read: what the bar said, and whether a converter had started.
    QStringList captions;
    std::vector<int> converting;
    QObject::connect(window->rowFacts(), &RowFacts::rowShown, window, [&](quint64) {
        captions << window->ProgressBar1->caption();
        converting.push_back(int(started().size()));
    });
    ASSERT_TRUE(finished());
    EXPECT_EQ(h.dialogs.messages.back().text, "Done.");
    expectNamedPdfs();
    ASSERT_GE(captions.size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(captions[i], QString("Reading the books' titles: %1 of 6").arg(i + 1));
    EXPECT_EQ(std::vector<int>(converting.begin(), converting.begin() + 6), std::vector<int>(6, 0))
        << "no book converts before the last is read";
}

// Stop while the books are read: the run ends as one stopped as it starts,
// no book converted and every row saying so; the next run names them all.
TEST_F(NamedRunTest, StopWhileTheBooksAreReadEndsTheRun) {
    window->ListView1->appendRows(paths);
    window->PushButton2->click();
    h.dialogs.yesNoAnswers = {MsgAnswer::Yes};
    window->PushButton2->click();
    ASSERT_TRUE(finished());
    ASSERT_GE(h.dialogs.messages.size(), 2u);
    EXPECT_EQ(h.dialogs.messages.front().text, kStopQuestion);
    EXPECT_TRUE(h.dialogs.messages.back().text.startsWith("Stopped.")) << h.dialogs.messages.back().text.toStdString();
    EXPECT_TRUE(started().isEmpty()) << started().join(" ").toStdString();
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(window->ListView1->rowStatus(row), RowStatus::NotStarted) << row;
    EXPECT_EQ(window->PushButton2->text(), "&Start Converting");
    EXPECT_FALSE(window->isBusy());
    window->PushButton2->click();
    ASSERT_TRUE(finished());
    expectNamedPdfs();
}
