/*
 * Drives a JobList inside a Form1 made by FormHarness, using real key and mouse events. It covers
 * removal by key, by double-click and by the clear button, and the busy state that refuses
 * removals but not reordering. It also covers drag reordering by steps and by jumps, the pointer
 * shapes, and scrolling while dragging. Last come the per-row status marks, which are tied to row
 * ids rather than to positions, and the StatusMark images. The helpers number rows from 1, while
 * topLevelItem counts from 0.
 */
#include "app/form1.h"
#include "app/run_words.h"
#include "common/location_tags.h"
#include "tests/support/form_harness.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// rowText counts from 1, up to rowCount inclusive.
QStringList Rows(const JobList& l) {
    QStringList out;
    for (int i = 1; i <= l.rowCount(); ++i) out << l.rowText(i);
    return out;
}

class JobListTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = &h.make();
        form->show();
        list = form->ListView1;
        list->appendRows({"/b/1.lit", "/b/2.lit", "/b/3.lit", "/b/4.lit", "/b/5.lit"});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // Converts a 1-based row to the centre of that row's item in viewport coordinates.
    QPoint rowCentre(int row) const { return list->visualItemRect(list->topLevelItem(row - 1)).center(); }
    // The event lands at the row's centre in the viewport, while its global position is (100,
    // screenY); only the scrolling test changes screenY. A move carries NoButton as its button but
    // still reports the held buttons.
    void send(QEvent::Type type, int row, Qt::MouseButtons held, int screenY = 330) {
        const QPoint pos = rowCentre(row);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, QPoint(100, screenY), button, held, Qt::NoModifier);
        // sendEvent delivers the event synchronously, so its effects can be checked on the next
        // line.
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    void press(int row) { send(QEvent::MouseButtonPress, row, Qt::LeftButton); }
    void moveTo(int row, int screenY = 330) { send(QEvent::MouseMove, row, Qt::LeftButton, screenY); }
    void release(int row) { send(QEvent::MouseButtonRelease, row, Qt::NoButton); }
    void select(int row) { list->setCurrentItem(list->topLevelItem(row - 1)); }

    FormHarness h;
    Form1* form = nullptr;
    JobList* list = nullptr;
};

}  // namespace

// Delete removes the selected row. Backspace, A, Return and Escape remove nothing. A double-click
// removes the row clicked, and PushButton6 empties the list.
TEST_F(JobListTest, DeleteDoubleClickAndClear) {
    select(2);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Rows(*list), QStringList({"/b/1.lit", "/b/3.lit", "/b/4.lit", "/b/5.lit"}));
    for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_A, Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(list, k);
    EXPECT_EQ(list->rowCount(), 4);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(Rows(*list), QStringList({"/b/3.lit", "/b/4.lit", "/b/5.lit"}));
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Delete);  // nothing selected: nothing removed
    EXPECT_EQ(list->rowCount(), 3);
    QTest::mouseClick(form->PushButton6, Qt::LeftButton);
    EXPECT_EQ(list->rowCount(), 0);
    form->PushButton6_Click();  // empty list: nothing happens, nothing shown
    QTest::keyClick(list, Qt::Key_Delete);
    // None of these steps, including the ones on an empty list, shows a message.
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// While busy, Delete, double-click and clear all leave the five rows in place. Clearing works once
// busy is turned off again.
TEST_F(JobListTest, RemovalsRefusedWhileBusy) {
    form->setBusy(true);
    select(1);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    form->PushButton6_Click();
    EXPECT_EQ(list->rowCount(), 5);
    form->setBusy(false);
    form->PushButton6_Click();
    EXPECT_EQ(list->rowCount(), 0);
}

// Each one-row move exchanges neighbouring rows, so the dragged text sinks one place per move and
// the rows it passes each rise by one. The current item follows the text to index 3.
TEST_F(JobListTest, StepByStepDragMovesTheTextDown) {
    press(1);
    moveTo(2);
    moveTo(3);
    moveTo(4);
    release(4);
    EXPECT_EQ(Rows(*list), QStringList({"/b/2.lit", "/b/3.lit", "/b/4.lit", "/b/1.lit", "/b/5.lit"}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
    EXPECT_FALSE(list->mouseHeld());
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Moving straight from row 1 to row 4 exchanges just those two rows: 4, 2, 3, 1, 5.
TEST_F(JobListTest, AJumpExchangesOnlyTheTwoRows) {
    press(1);
    moveTo(4);
    release(4);
    EXPECT_EQ(Rows(*list), QStringList({"/b/4.lit", "/b/2.lit", "/b/3.lit", "/b/1.lit", "/b/5.lit"}));
}

TEST_F(JobListTest, DragIgnoredWithoutAHeldButtonAndWorksWhileBusy) {
    select(1);
    moveTo(3);  // no press: nothing moves
    EXPECT_EQ(list->rowText(1), "/b/1.lit");
    form->setBusy(true);  // reordering is not checked against the busy state
    press(1);
    moveTo(2);
    release(2);
    EXPECT_EQ(list->rowText(2), "/b/1.lit");
    // The drag leaves the busy pointer as it was.
    EXPECT_EQ(form->pointer(), Form1::Pointer::Busy);
}

// Over row 2 the texts are equal, so nothing changes and the dragged row is still row 1. The jump
// to row 3 then exchanges rows 1 and 3.
TEST_F(JobListTest, EqualTextsAreNeverExchanged) {
    list->clear();
    list->appendRows({"/same.lit", "/same.lit", "/other.lit"});
    press(1);
    moveTo(2);
    EXPECT_EQ(Rows(*list), QStringList({"/same.lit", "/same.lit", "/other.lit"}));
    moveTo(3);  // still dragging row 1's text
    release(3);
    EXPECT_EQ(Rows(*list), QStringList({"/other.lit", "/same.lit", "/same.lit"}));
}

// hoverOverButton gives the Hover pointer first, so that the move over the list has something to
// restore.
TEST_F(JobListTest, MovingOverTheListRestoresTheDefaultPointerUnlessBusy) {
    form->hoverOverButton();
    ASSERT_EQ(form->pointer(), Form1::Pointer::Hover);
    moveTo(1);
    EXPECT_EQ(form->pointer(), Form1::Pointer::Default);
}

// An icon named drag.ico in the program folder becomes a bitmap cursor while the button is held,
// and the arrow comes back on release.
TEST_F(JobListTest, DragImageFromTheProgramFolder) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(h.programDir.filePath("drag.ico"), "ICO"));
    press(2);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::BitmapCursor);
    release(2);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(JobListTest, DragScrollsTowardsThePointer) {
    list->clear();
    QStringList many;
    // Zero-padded to three digits, from /b/001.lit to /b/060.lit.
    for (int i = 1; i <= 60; ++i) many << QStringLiteral("/b/%1.lit").arg(i, 3, 10, QLatin1Char('0'));
    list->appendRows(many);
    list->scrollToTop();
    // Counts rows from the top while the centre of the next row is still inside the viewport.
    const int lastVisible = [&] {
        int r = 1;
        while (r < 60 && list->viewport()->rect().contains(rowCentre(r + 1))) ++r;
        return r;
    }();
    // At least two rows must lie below the visible ones, or there would be nothing left to scroll
    // to.
    ASSERT_LT(lastVisible, 59);
    press(lastVisible - 1);
    moveTo(lastVisible, 400);  // low on the screen: the next row is scrolled into view
    EXPECT_TRUE(list->viewport()->rect().contains(rowCentre(lastVisible + 1)));
    release(lastVisible);
}

// A row's mark (and its reason) is beside its text, never in it, and moves with it.
TEST_F(JobListTest, MarksStayOutOfTheTextAndMoveWithTheRow) {
    // A status sets an icon and a tooltip but leaves the row's text as it was.
    list->setRowStatus(list->rowId(1), RowStatus::Failed, "not a LIT book");
    list->setRowStatus(list->rowId(2), RowStatus::Converted);
    EXPECT_EQ(list->rowText(1), "/b/1.lit");
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(AsShown(list->topLevelItem(0)->toolTip(0)), "Failed: not a LIT book");
    press(1);
    moveTo(2);
    moveTo(3);
    release(3);
    EXPECT_EQ(Rows(*list), QStringList({"/b/2.lit", "/b/3.lit", "/b/1.lit", "/b/4.lit", "/b/5.lit"}));
    // After the drag, the order is 2, 3, 1, 4. The statuses follow their texts: 2 converted, 3
    // none, 1 failed with its reason, and 4 none.
    const std::pair<RowStatus, QString> expected[] = {{RowStatus::Converted, "Converted"},
                                                      {RowStatus::None, ""},
                                                      {RowStatus::Failed, "Failed: not a LIT book"},
                                                      {RowStatus::None, ""}};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(list->rowStatus(row), expected[row - 1].first) << row;
        EXPECT_EQ(AsShown(list->topLevelItem(row - 1)->toolTip(0)), expected[row - 1].second) << row;
        EXPECT_EQ(list->topLevelItem(row - 1)->icon(0).isNull(), expected[row - 1].first == RowStatus::None) << row;
    }
    // Clearing removes the status, the icon and the tooltip from every row.
    list->clearRowStatuses();
    EXPECT_EQ(list->rowStatus(3), RowStatus::None);
    EXPECT_TRUE(list->topLevelItem(2)->toolTip(0).isEmpty());
    // A PDF that could not take the book's name says so.
    list->setRowStatus(list->rowId(1), RowStatus::Converted, RenamedNote("/o/Who_ - AC_DC.pdf", "Who? - AC/DC.pdf"));
    EXPECT_EQ(AsShown(list->topLevelItem(0)->toolTip(0)),
              "Converted: saved as Who_ - AC_DC.pdf: Who? - AC/DC.pdf is not a name every drive takes");
    EXPECT_EQ(RenamedNote("/o/Dune.pdf", ""), "");
}

// A mark finds its row by identity after rows were dragged and removed, and a
// removed row's identity marks nothing.
TEST_F(JobListTest, MarksFindTheirRowAfterDragsAndRemovals) {
    // The ids are taken before any change, to show that they keep pointing at their texts.
    const quint64 first = list->rowId(1), third = list->rowId(3), fifth = list->rowId(5);
    press(1);
    moveTo(2);
    moveTo(3);
    release(3);  // /b/1.lit is now third
    select(5);
    list->ListView1_KeyDown(Qt::Key_Delete);  // /b/5.lit goes
    list->setRowStatus(first, RowStatus::Converted);
    list->setRowStatus(third, RowStatus::Failed, "why");
    // fifth's row was deleted, so this mark lands nowhere and rows 1 and 4 stay unmarked.
    list->setRowStatus(fifth, RowStatus::Converted);
    EXPECT_EQ(Rows(*list), QStringList({"/b/2.lit", "/b/3.lit", "/b/1.lit", "/b/4.lit"}));
    EXPECT_EQ(list->rowStatus(3), RowStatus::Converted);  // /b/1.lit
    EXPECT_EQ(list->rowStatus(2), RowStatus::Failed);     // /b/3.lit
    EXPECT_EQ(list->rowStatus(1), RowStatus::None);
    EXPECT_EQ(list->rowStatus(4), RowStatus::None);
    EXPECT_FALSE(list->hasRowId(fifth));
    // A marked row dragged takes what a screen reader hears with it.
    press(3);
    moveTo(2);
    release(2);  // /b/1.lit is second again
    // The accessible description is the lower-case status, then the reason if there is one, then
    // the text, each separated by ": ".
    const auto said = [&](int row) { return list->topLevelItem(row - 1)->data(0, Qt::AccessibleDescriptionRole).toString(); };
    EXPECT_EQ(said(2), "converted: /b/1.lit");
    EXPECT_EQ(said(3), "failed: why: /b/3.lit");
    // ClearRows drops the ids along with the rows.
    list->ClearRows();
    EXPECT_FALSE(list->hasRowId(first));
}

// A run marks every row several times: a mark must find its row at once. With
// a search through the rows for each mark, 100,000 rows would take hours.
TEST_F(JobListTest, MarksOnAHundredThousandRows) {
    QStringList texts;
    for (int i = 0; i < 100000; ++i) texts << QStringLiteral("/b/book-%1.lit").arg(i);
    list->appendRows(texts);
    const int n = list->rowCount();
    std::vector<quint64> ids;
    for (int row = 1; row <= n; ++row) ids.push_back(list->rowId(row));
    // Three passes over every id, 300,000 marks in all. The last status set is the one that stays.
    for (const RowStatus status : {RowStatus::Waiting, RowStatus::Converting, RowStatus::Converted})
        for (const quint64 id : ids) list->setRowStatus(id, status);
    EXPECT_EQ(list->rowStatus(1), RowStatus::Converted);
    EXPECT_EQ(list->rowStatus(n), RowStatus::Converted);
}

// No two marks differ by colour alone: their alpha masks (their shapes)
// differ, at 1x and 2x, on light and dark lists.
TEST(StatusMarks, EveryStatusHasItsOwnShape) {
    // The six statuses are compared pairwise for each of the four ratio and theme combinations,
    // which makes 15 pairs each.
    const RowStatus all[] = {RowStatus::Waiting, RowStatus::Converting, RowStatus::Converted,
                             RowStatus::Failed, RowStatus::NotStarted, RowStatus::ConvertedBefore};
    for (const qreal ratio : {1.0, 2.0}) {
        for (const bool dark : {false, true}) {
            std::vector<QImage> masks;
            for (const RowStatus s : all) {
                const QImage mark = StatusMark(s, ratio, dark);
                // A mark is 12 logical pixels wide, so 12 at 1x and 24 at 2x.
                EXPECT_EQ(mark.width(), qRound(12 * ratio));
                // Keeping only alpha drops the colour, so two masks can differ only in shape.
                masks.push_back(mark.convertToFormat(QImage::Format_Alpha8));
                QImage blank(mark.size(), QImage::Format_Alpha8);
                blank.fill(0);
                // The blank image has the mark's size, the alpha format and the same ratio, so the
                // comparison turns on pixels alone.
                blank.setDevicePixelRatio(ratio);
                EXPECT_NE(masks.back(), blank) << int(s);  // something is drawn
            }
            for (size_t a = 0; a < masks.size(); ++a)
                for (size_t b = a + 1; b < masks.size(); ++b)
                    EXPECT_NE(masks[a], masks[b]) << int(all[a]) << " and " << int(all[b]) << " at " << ratio;
        }
    }
}

TEST_F(JobListTest, EachMarkIsToldToAssistiveTechnology) {
    // A second form from the same harness, used on its own.
    Form1& f = h.make();
    f.ListView1->appendRows({"/books/a.lit", "/books/b.lit"});
    f.ListView1->setRowStatus(f.ListView1->rowId(1), RowStatus::Converted);
    f.ListView1->setRowStatus(f.ListView1->rowId(2), RowStatus::Failed, "Not a LIT file");
    EXPECT_EQ(f.ListView1->topLevelItem(0)->data(0, Qt::AccessibleDescriptionRole).toString(), "converted: /books/a.lit");
    EXPECT_EQ(f.ListView1->topLevelItem(1)->data(0, Qt::AccessibleDescriptionRole).toString(),
              "failed: Not a LIT file: /books/b.lit");
    EXPECT_EQ(AsShown(f.ListView1->topLevelItem(1)->toolTip(0)), "Failed: Not a LIT file");
    f.ListView1->clearRowStatuses();
    // After clearing, the role holds no value at all, rather than an empty string.
    EXPECT_FALSE(f.ListView1->topLevelItem(0)->data(0, Qt::AccessibleDescriptionRole).isValid());
}
