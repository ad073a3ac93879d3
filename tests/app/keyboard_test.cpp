// The window without a mouse: every command has its keys, Tab goes through
// the controls in reading order, and every control has a name a screen
// reader can say.
#include "app/form1.h"
#include "tests/support/form_harness.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = &h.make();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    FormHarness h;
    Form1* f = nullptr;
};

}  // namespace

// A mnemonic clicks its button as a mouse would, a moment later.
bool Soon(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

TEST_F(KeyboardTest, ShortcutsAndMnemonicsTriggerTheirCommands) {
    const auto asked = [&] { return h.dialogs.fileRequests.size() + h.dialogs.inputRequests.size(); };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } asking[] = {  // the file dialog for files, the extension question for a folder
        {Qt::Key_O, Qt::ControlModifier},
        {Qt::Key_A, Qt::AltModifier},
        {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_F, Qt::AltModifier},
    };
    for (const auto& c : asking) {
        h.dialogs.fileAnswers.push_back({});  // cancelled
        h.dialogs.inputAnswers.push_back({});
        const size_t before = asked();
        QTest::keyClick(f, c.key, c.modifiers);
        EXPECT_TRUE(Soon([&] { return asked() == before + 1; }))
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    f->ListView1->appendRows({"/b/1.lit", "/b/2.lit"});
    QTest::keyClick(f, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);  // Clear List
    EXPECT_EQ(f->ListView1->rowCount(), 0);
    f->ListView1->appendRows({"/b/1.lit"});
    QTest::keyClick(f, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Soon([&] { return f->ListView1->rowCount() == 0; }));
    // Start Converting with an empty list says there is nothing to convert.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const size_t before = h.dialogs.messages.size();
        QTest::keyClick(f, key, Qt::ControlModifier);
        EXPECT_EQ(h.dialogs.messages.size(), before + 1);
    }
    QTest::keyClick(f, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(Soon([&] { return h.dialogs.messages.size() == 3u; }));
    QTest::keyClick(f, Qt::Key_O, Qt::AltModifier);  // the folder of the original file
    EXPECT_TRUE(Soon([&] { return f->Option2->isChecked(); }));
    QTest::keyClick(f, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(Soon([&] { return f->Option1->isChecked(); }));
    QTest::keyClick(f, Qt::Key_K, Qt::AltModifier);  // the look's drop-down
    EXPECT_TRUE(Soon([&] { return f->Combo1->hasFocus(); }));
    h.lookDialogs.answers.push_back(std::nullopt);  // cancelled
    QTest::keyClick(f, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(Soon([&] { return h.lookDialogs.questions.size() == 1; }));
    EXPECT_EQ(asked(), 4u);  // no key asked twice, and none that is no command
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_EQ(asked(), 4u);
    QTest::keyClick(f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(h.endProgramCalls, 1);
}

TEST_F(KeyboardTest, TabGoesInReadingOrderAndArrowsMoveThroughTheList) {
    f->ListView1->appendRows({"/b/1.lit", "/b/2.lit", "/b/3.lit"});
    f->ListView1->setFocus();
    QStringList order{f->focusWidget()->objectName()};
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The option not chosen is reached with the arrow keys, as in any group of options.
    EXPECT_EQ(order, QStringList({"ListView1", "PushButton1", "PushButton4", "PushButton6", "PushButton7", "Option1",
                                  "Text1", "PushButton9", "NamesChoice", "Combo1", "PushButton10", "PushButton2",
                                  "ListView1"}));
    const auto current = [&] { return f->ListView1->indexOfTopLevelItem(f->ListView1->currentItem()) + 1; };
    f->ListView1->setCurrentItem(f->ListView1->topLevelItem(0));
    const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Down, 2}, {Qt::Key_End, 3}, {Qt::Key_Up, 2}, {Qt::Key_Home, 1}};
    for (const auto& [key, row] : moves) {
        QTest::keyClick(f->ListView1, key);
        EXPECT_EQ(current(), row) << key;
    }
    QTest::keyClick(f->ListView1, Qt::Key_Delete);
    EXPECT_EQ(f->ListView1->rowCount(), 2);
}

TEST_F(KeyboardTest, EveryControlHasANameToSay) {
    for (QWidget* w : std::initializer_list<QWidget*>{f->ListView1, f->PushButton1, f->PushButton4, f->PushButton6,
                                                     f->PushButton7, f->Option1, f->Text1, f->PushButton9, f->Option2,
                                                     f->Combo1, f->PushButton10, f->PushButton2, f->ProgressBar1}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a) << w->objectName().toStdString();
        const QString name = a->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(name.contains('&')) << name.toStdString();  // a mnemonic is not said
        EXPECT_NE(name, "...");
    }
}
