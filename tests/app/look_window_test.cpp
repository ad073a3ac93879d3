// The look of the PDFs in the window: the drop-down beside the output choice,
// the look and its changes at a glance, the "Customize..." dialog (answered
// by the tests through its seam, and the real one driven as a user would),
// and the choices saved.
#include "app/look_dialog.h"
#include "convert/run/look_settings.h"
#include "tests/support/form_harness.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const LookContext kA4{"a4", true};

int IndexOf(LookId id) {
    for (size_t i = 0; i < Looks().size(); ++i)
        if (Looks()[i].id == id) return int(i);
    return -1;
}

// Writes of the look's keys (the window writes others as it starts).
int LookWrites(const CountingSettings& settings) {
    int writes = 0;
    for (auto it = settings.writes.cbegin(); it != settings.writes.cend(); ++it)
        if (it.key().startsWith("Look")) writes += it.value();
    return writes;
}

}  // namespace

TEST(LookInTheWindow, TheSavedLookIsShownAtAGlance) {
    FormHarness h;
    StoreSetting("Look", "printing");
    StoreSetting("LookTextSize", "14");
    Form1& f = h.make();
    ASSERT_EQ(f.Combo1->count(), 5);
    EXPECT_EQ(f.Combo1->itemText(3), "Large print");
    EXPECT_EQ(f.Combo1->currentIndex(), IndexOf(LookId::Printing));
    EXPECT_EQ(f.Label2->text(), "Printing, 14 pt");
    EXPECT_EQ(f.Label2->toolTip(), "Printing, 14 pt");
    EXPECT_EQ(f.Combo1->accessibleDescription(), "Printing, 14 pt");
    EXPECT_EQ(f.look(), (LookChoice{LookId::Printing, {.textPt = 14}}));
    EXPECT_EQ(LookWrites(h.settings), 0) << "showing writes nothing";
    // A summary longer than its room is cut, and whole in its tooltip and for a screen reader.
    StoreSetting("LookMarginTop", "12.5");
    StoreSetting("LookFont", "sans");
    StoreSetting("LookPageNumbers", "False");
    Form1& again = h.make();
    const QString whole = "Printing, top margin 12.5 mm, 14 pt, sans-serif, no page numbers";
    EXPECT_EQ(again.Label2->toolTip(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(again.Label2)->text(QAccessible::Name), whole);
    EXPECT_TRUE(again.Label2->text().endsWith(QChar(0x2026))) << again.Label2->text().toStdString();
    EXPECT_LE(again.Label2->fontMetrics().horizontalAdvance(again.Label2->text()), again.Label2->width());
}

// Another look from the drop-down (its keys, as a user), saved at once, the changes kept.
TEST(LookInTheWindow, ALookChosenIsSavedWithTheChanges) {
    FormHarness h;
    StoreSetting("LookTextSize", "14");
    Form1& f = h.make();
    f.show();
    f.Combo1->setFocus();
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentIndex(), IndexOf(LookId::Printing));
    EXPECT_EQ(StoredSetting("Look"), "printing");
    EXPECT_EQ(StoredSetting("LookTextSize"), "14");
    EXPECT_EQ(f.Label2->text(), "Printing, 14 pt");
    // A change the new look cannot take is left out: 40 mm at each side leaves nothing of 90 mm.
    StoreSetting("LookMarginLeft", "40");
    StoreSetting("LookMarginRight", "40");
    Form1& g = h.make();
    g.show();
    g.Combo1->setFocus();
    QTest::keyClick(g.Combo1, Qt::Key_End);
    EXPECT_EQ(g.Combo1->currentIndex(), IndexOf(LookId::EReader));
    EXPECT_EQ(g.look(), (LookChoice{LookId::EReader, {.textPt = 14}}));
    EXPECT_EQ(StoredSetting("Look"), "e-reader");
    EXPECT_EQ(StoredSetting("LookMarginLeft"), "");
    EXPECT_EQ(g.Label2->text(), "E-reader (6 inch), 14 pt");
}

// "Customize..." asks for the changes to the look chosen, on the paper the
// settings and the locale give; what it answers is saved and shown, a cancel
// changes nothing.
TEST(LookInTheWindow, CustomizeAsksAndSavesTheChanges) {
    ScopedEnvironment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "C");
    FormHarness h;
    StoreSetting("Look", "screen");
    StoreSetting("PaperSize", "letter");
    Form1& f = h.make();
    h.lookDialogs.answers.push_back(std::nullopt);
    f.PushButton10->click();
    ASSERT_EQ(h.lookDialogs.questions.size(), 1u);
    EXPECT_EQ(h.lookDialogs.questions[0].choice, LookChoice{LookId::Screen});
    EXPECT_EQ(h.lookDialogs.questions[0].context.defaultPaper, "letter");
    EXPECT_EQ(LookWrites(h.settings), 0);
    const LookChanges changes{.topMm = 25.4, .textPt = 16, .contents = true};
    h.lookDialogs.answers.push_back(changes);
    f.PushButton10->click();
    ASSERT_EQ(h.lookDialogs.questions.size(), 2u);
    EXPECT_EQ(f.look(), (LookChoice{LookId::Screen, changes}));
    EXPECT_EQ(f.Label2->toolTip(), "Reading on screen, top margin 1 in, 16 pt, printed contents");  // Letter: inches
    QtSettingsStore store;
    EXPECT_EQ(LookFromSettings(store), (LookChoice{LookId::Screen, changes}));
    // The next question starts from them.
    h.lookDialogs.answers.push_back(LookChanges{});
    f.PushButton10->click();
    EXPECT_EQ(h.lookDialogs.questions[2].choice, (LookChoice{LookId::Screen, changes}));
    EXPECT_EQ(f.Label2->text(), "Reading on screen");
    EXPECT_EQ(LookFromSettings(store), LookChoice{LookId::Screen});
}

class LookDialogTest : public ::testing::Test {
protected:
    static void Show(LookDialog& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    static void Type(QDoubleSpinBox* box, double value) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
    }
};

// Each field shows the look's value, or the change made to it.
TEST_F(LookDialogTest, TheFieldsShowTheLookAndItsChanges) {
    LookDialog eReader({{LookId::EReader}, kA4});
    EXPECT_EQ(eReader.paper->currentText(), "As the look has it (90 × 120 mm)");
    EXPECT_FALSE(eReader.paperWidth->isEnabled());
    EXPECT_EQ(eReader.top->value(), 3.5);  // 10 pt
    EXPECT_EQ(eReader.top->suffix(), " mm");
    EXPECT_EQ(eReader.textSize->value(), 12);  // 16 px
    EXPECT_EQ(eReader.font->currentText(), "Serif");
    EXPECT_FALSE(eReader.pageNumbers->isChecked());
    EXPECT_EQ(eReader.changes(), LookChanges{});
    LookDialog large({{LookId::LargePrint, {.paper = PaperChoice{PaperChoice::Custom, {}, 100, 150}, .textPt = 20}},
                      {"letter", false}});
    EXPECT_EQ(large.paper->currentText(), "Of my own size");
    EXPECT_TRUE(large.paperWidth->isEnabled());
    EXPECT_EQ(large.paperWidth->value(), 100);
    EXPECT_EQ(large.top->value(), 1);  // calibre's 72 pt, in inches on Letter
    EXPECT_EQ(large.top->suffix(), " in");
    EXPECT_EQ(large.textSize->value(), 20);
    EXPECT_EQ(large.font->currentText(), "Sans-serif");
    EXPECT_EQ(large.justification->currentText(), "Left-aligned");
    EXPECT_TRUE(large.pageNumbers->isChecked());
    EXPECT_EQ(large.hyphenation, nullptr) << "offered only where calibre can hyphenate";
    EXPECT_EQ(large.changes(), (LookChanges{.paper = PaperChoice{PaperChoice::Custom, {}, 100, 150}, .textPt = 20}));
}

// What the fields give: a field left alone keeps its change as it was (no
// drift through inches), one set to the look's own is no change.
TEST_F(LookDialogTest, TheChangesTheFieldsGive) {
    const struct Case {
        const char* name;
        LookChoice start;
        LookContext context;
        std::function<void(LookDialog&)> edit;
        LookChanges changes;
    } cases[] = {
        {"nothing touched, changes in inches", {LookId::Printing, {.topMm = 20, .textPt = 14.25}}, {"letter", true},
         [](LookDialog&) {}, {.topMm = 20, .textPt = 14.25}},
        {"a margin in inches", {LookId::Printing}, {"legal", true}, [](LookDialog& d) { d.left->setValue(0.5); },
         {.leftMm = 12.7}},
        {"set back to the look's own", {LookId::Printing, {.textPt = 14}}, kA4, [](LookDialog& d) { d.textSize->setValue(12); },
         {}},
        {"named paper", {LookId::Standard}, kA4, [](LookDialog& d) { d.paper->setCurrentIndex(d.paper->findData("b5")); },
         {.paper = PaperChoice{PaperChoice::Named, "b5"}}},
        {"a size of one's own", {LookId::Standard}, kA4,
         [](LookDialog& d) {
             d.paper->setCurrentIndex(d.paper->findData("custom"));
             d.paperWidth->setValue(120.5);
             d.paperHeight->setValue(180);
         },
         {.paper = PaperChoice{PaperChoice::Custom, {}, 120.5, 180}}},
        {"the look's own paper again", {LookId::Screen, {.paper = PaperChoice{PaperChoice::Named, "a4"}}}, kA4,
         [](LookDialog& d) { d.paper->setCurrentIndex(0); }, {}},
        {"face, alignment, numbers, contents, hyphenation", {LookId::Standard}, kA4,
         [](LookDialog& d) {
             d.font->setCurrentIndex(1);
             d.justification->setCurrentIndex(1);
             d.pageNumbers->setChecked(true);
             d.contents->setChecked(true);
             d.hyphenation->setChecked(true);
         },
         {.font = BodyFont::Sans, .pageNumbers = true, .contents = true, .hyphenate = true,
          .justification = Justification::Justify}},
        {"all four margins", {LookId::Screen}, kA4,
         [](LookDialog& d) {
             for (QDoubleSpinBox* side : {d.top, d.bottom, d.left, d.right}) side->setValue(0);
         },
         {.topMm = 0, .bottomMm = 0, .leftMm = 0, .rightMm = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookDialog d({c.start, c.context});
        c.edit(d);
        EXPECT_EQ(d.changes(), c.changes)
            << LookSummary(c.start.id, d.changes(), LengthUnit::Millimetre).toStdString();
    }
}

// Values the look refuses keep the dialog open and say why; once put right it closes.
TEST_F(LookDialogTest, ARefusedValueKeepsItOpenAndSaysWhy) {
    const struct Case {
        const char* name;
        LookChoice look;
        LookContext context;
        std::function<void(LookDialog&)> edit;
        QString said;
        std::function<QWidget*(LookDialog&)> focused;  // the field to put right
    } cases[] = {
        {"no room", {LookId::EReader}, kA4, [](LookDialog& d) { d.left->setValue(40); d.right->setValue(30); },
         "the margins leave no room for text: at least 25 mm of the page's width and height must remain",
         [](LookDialog& d) { return d.top; }},
        {"no room, in inches", {LookId::Standard}, {"letter", true}, [](LookDialog& d) { d.top->setValue(9.5); },
         "the margins leave no room for text: at least 0.99 in of the page's width and height must remain",
         [](LookDialog& d) { return d.top; }},
        {"page numbers", {LookId::Printing}, kA4, [](LookDialog& d) { d.bottom->setValue(3); },
         "the bottom margin cannot hold the page numbers: it must be at least 5.3 mm",
         [](LookDialog& d) { return d.bottom; }},
        {"paper not positive", {LookId::Standard}, kA4,
         [](LookDialog& d) {
             d.paper->setCurrentIndex(d.paper->findData("custom"));
             d.paperWidth->setValue(0);
         },
         "the paper's width and height must be positive numbers",
         [](LookDialog& d) { return d.paper; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookDialog d({c.look, c.context});
        Show(d);
        c.edit(d);
        QTest::keyClick(d.buttons->button(QDialogButtonBox::Ok), Qt::Key_Space);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.problem(), c.said);
        EXPECT_TRUE(d.problemLabel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.focused(d));
        d.restoreLook();
        QTest::keyClick(d.buttons->button(QDialogButtonBox::Ok), Qt::Key_Space);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.changes(), LookChanges{});
    }
}

// As the window's other controls: Tab in reading order, a letter for each
// field, Enter takes the values and Escape leaves them, and every field has a
// name a screen reader can say.
TEST_F(LookDialogTest, TheKeyboardAndScreenReaders) {
    LookDialog d({{LookId::Standard}, kA4});
    Show(d);
    const QList<QWidget*> fields = {d.paper, d.paperWidth, d.paperHeight, d.top, d.bottom, d.left, d.right,
                                    d.textSize, d.font, d.justification, d.pageNumbers, d.contents, d.hyphenation};
    d.paper->setFocus();
    d.paperWidth->setEnabled(true);
    d.paperHeight->setEnabled(true);
    for (qsizetype i = 1; i < fields.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), fields[i]) << i;
    }
    QList<int> letters;
    for (QLabel* label : d.findChildren<QLabel*>())
        if (label->buddy()) letters << QKeySequence::mnemonic(label->text())[0].toCombined();
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (!QKeySequence::mnemonic(b->text()).isEmpty()) letters << QKeySequence::mnemonic(b->text())[0].toCombined();
    EXPECT_GE(letters.size(), 12);
    for (int letter : letters) EXPECT_EQ(letters.count(letter), 1) << QKeySequence(letter).toString().toStdString();
    QTest::keyClick(&d, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.textSize);
    for (QWidget* w : fields) {
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(name.contains('&')) << name.toStdString();
    }
    // Enter in a field takes the values; Escape leaves them.
    Type(d.textSize, 14);
    QTest::keyClick(d.textSize, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.changes(), LookChanges{.textPt = 14});
    LookDialog e({{LookId::Standard}, kA4});
    Show(e);
    Type(e.textSize, 14);
    QTest::keyClick(e.textSize, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), QDialog::Rejected);
}

// The real seam: the dialog opened modal over the window, answered from the keyboard.
TEST_F(LookDialogTest, TheRealDialogAnswersTheQuestion) {
    QtLookDialogs dialogs;
    const auto answer = [](std::function<void(LookDialog&)> act) {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<LookDialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no look dialog open";
                return;
            }
            act(*d);
        });
    };
    answer([](LookDialog& d) {
        d.pageNumbers->setChecked(false);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.customize({{LookId::Printing, {.textPt = 14}}, kA4}),
              (LookChanges{.textPt = 14, .pageNumbers = false}));
    answer([](LookDialog& d) {
        d.pageNumbers->setChecked(false);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.customize({{LookId::Printing}, kA4}), std::nullopt);
}
