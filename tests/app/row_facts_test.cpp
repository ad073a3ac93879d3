// The list shows the book: rows read by calibre's reader in the background
// show their title, authors and cover beside their path, and say why when
// the file name stands for the title; marks, tooltips and what a screen
// reader hears name the title too. The rows' texts stay their paths.
#include "metadata/reader_launch.h"
#include "tests/support/form_harness.h"
#include "tests/support/lit_books.h"

#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class RowFactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindCalibreDebug().isEmpty() || QStandardPaths::findExecutable("ebook-convert").isEmpty())
            GTEST_SKIP() << "needs calibre (calibre-debug and ebook-convert on PATH)";
        h.bookReader = CalibreReaderLaunch();
        form = &h.make();
        form->show();
        list = form->ListView1;
        ASSERT_TRUE(form->rowFacts());
    }
    QString said(int row) const { return list->topLevelItem(row - 1)->data(0, Qt::AccessibleDescriptionRole).toString(); }
    QString tip(int row) const { return AsShown(list->topLevelItem(row - 1)->toolTip(0)); }
    QVariant role(int row, int r) const { return list->topLevelItem(row - 1)->data(0, r); }
    void waitForBooks() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->rowFacts()->idle(); }, 120000));
        QCoreApplication::processEvents();
    }

    QTemporaryDir books;
    FormHarness h;
    Form1* form = nullptr;
    JobList* list = nullptr;
};

}  // namespace

TEST_F(RowFactsTest, RowsShowTheirBooksAndSayWhyWhenTheyCannot) {
    const QString cover = MakeLitBook(books.path(), "0001.lit", {"Lamp With Cover", {"A. Writer", "B. Other"}, true});
    const QString plain = SampleCopy(books.path(), "The Lamp Keeper.lit", "0002.lit");
    const QString locked = SampleCopy(books.path(), "The Lamp Keeper.lit", "0003.lit");
    ASSERT_TRUE(LockToOwner(locked));
    const QString untitled = SampleCopy(books.path(), "The Lamp Keeper.lit", "0004.lit");
    ASSERT_TRUE(BlankText(untitled, "The Lamp Keeper"));
    const QString broken = SampleCopy(books.path(), "The Lamp Keeper.lit", "0005.lit");
    ASSERT_TRUE(CutShort(broken, 500));
    const QStringList paths{cover, plain, locked, untitled, broken};
    list->appendRows(paths);
    // Adding never waits for the books: none is read yet.
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(form->rowFacts()->factsOf(list->rowId(row)), nullptr) << row;
    EXPECT_EQ(BookLine(paths[0], {}, {}), "0001.lit");  // what a row shows meanwhile
    waitForBooks();
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(list->rowText(row), paths[row - 1]);
    const struct {
        const char *line, *heard, *tip;
    } expected[] = {
        {"Lamp With Cover by A. Writer & B. Other", "Lamp With Cover by A. Writer & B. Other", ""},
        {"The Lamp Keeper by Quorvane Samples", "The Lamp Keeper by Quorvane Samples", ""},
        {"0003.lit", "Shown by its file name: the book is protected by DRM; it cannot be converted",
         "Shown by its file name: the book is protected by DRM; it cannot be converted"},
        {"0004.lit by Quorvane Samples", "Shown by its file name: the book has no title",
         "Shown by its file name: the book has no title"},
        {"0005.lit", "", "Shown by its file name: it cannot be read as a LIT book ("},
    };
    for (int row = 1; row <= 5; ++row) {
        const auto& e = expected[row - 1];
        SCOPED_TRACE(row);
        EXPECT_EQ(BookLine(list->rowText(row), role(row, kTitleRole).toString(), role(row, kAuthorsRole).toString()),
                  QString(e.line));
        if (*e.heard) EXPECT_EQ(said(row), QString(e.heard));
        if (*e.tip) EXPECT_TRUE(tip(row).startsWith(e.tip)) << tip(row).toStdString();
        else EXPECT_EQ(tip(row), "");
    }
    // The cover, fitted to the row's box; the others have none.
    EXPECT_EQ(role(1, kCoverRole).value<QImage>().size(), QSize(24, 15) * list->devicePixelRatioF());
    for (int row = 2; row <= 5; ++row) EXPECT_FALSE(role(row, kCoverRole).isValid()) << row;
    // Marks name the title too; a row shown by its file name keeps its path and its note.
    list->setRowStatus(list->rowId(1), RowStatus::Converted);
    list->setRowStatus(list->rowId(3), RowStatus::Failed, "the book is protected by DRM; it cannot be converted");
    EXPECT_EQ(said(1), "converted: Lamp With Cover by A. Writer & B. Other");
    EXPECT_EQ(tip(1), "Lamp With Cover by A. Writer & B. Other\nConverted");
    EXPECT_EQ(said(3), "failed: the book is protected by DRM; it cannot be converted: " + locked +
                           "; shown by its file name: the book is protected by DRM; it cannot be converted");
    EXPECT_EQ(tip(3), "Failed: the book is protected by DRM; it cannot be converted\n"
                      "Shown by its file name: the book is protected by DRM; it cannot be converted");
    list->clearRowStatuses();
    EXPECT_EQ(said(1), "Lamp With Cover by A. Writer & B. Other");
    EXPECT_EQ(tip(1), "");
}

// A book moves with its row when rows are dragged, and a removed row's book
// is not shown on another.
TEST_F(RowFactsTest, BooksMoveWithTheirRowsAndGoWithThem) {
    QStringList paths;
    for (const char* name : {"a.lit", "b.lit", "c.lit"}) paths << SampleCopy(books.path(), "The Lamp Keeper.lit", name);
    paths[1] = SampleCopy(books.path(), "Étoiles de Žižkov.lit", "b.lit");
    list->appendRows(paths);
    waitForBooks();
    const auto centre = [&](int row) { return list->visualItemRect(list->topLevelItem(row - 1)).center(); };
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre(1));
    QMouseEvent move(QEvent::MouseMove, centre(2), list->viewport()->mapToGlobal(centre(2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre(2));
    ASSERT_EQ(list->rowText(1), paths[1]);
    EXPECT_EQ(role(1, kTitleRole).toString(), QString::fromUtf8("Étoiles de Žižkov — Ein Märchen"));
    EXPECT_EQ(role(2, kTitleRole).toString(), "The Lamp Keeper");
    EXPECT_EQ(form->rowFacts()->factsOf(list->rowId(1))->title, QString::fromUtf8("Étoiles de Žižkov — Ein Märchen"));
    // Rows removed before their turn are not read; the rows left are.
    list->ClearRows();
    list->appendRows({paths[2]});
    list->appendRows({paths[0], paths[1]});
    list->setCurrentItem(list->topLevelItem(1));
    list->ListView1_KeyDown(Qt::Key_Delete);
    waitForBooks();
    EXPECT_EQ(role(1, kTitleRole).toString(), "The Lamp Keeper");
    EXPECT_EQ(role(2, kTitleRole).toString(), QString::fromUtf8("Étoiles de Žižkov — Ein Märchen"));
}

// The list draws the cover in the row's box: the garden map's colours are
// there, beside the mark and before the title.
TEST_F(RowFactsTest, TheCoverIsDrawnInItsRow) {
    const QString cover = MakeLitBook(books.path(), "c.lit", {"Lamp With Cover", {"A. Writer"}, true});
    const QString plain = SampleCopy(books.path(), "The Lamp Keeper.lit", "p.lit");
    list->appendRows({cover, plain});
    waitForBooks();
    const QImage shot = list->viewport()->grab().toImage();
    const auto colours = [&](int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row - 1));
        QSet<QRgb> seen;
        for (int x = r.x() + 2 + 12 + 5; x < r.x() + 2 + 12 + 5 + kCoverBox.width(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y) seen.insert(shot.pixel(int(x * shot.devicePixelRatio()), int(y * shot.devicePixelRatio())));
        return seen.size();
    };
    EXPECT_GT(colours(1), 20) << "the cover's many colours";
    EXPECT_LT(colours(2), 20) << "an empty box";
}
