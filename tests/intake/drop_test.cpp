/*
 * Drops local files and folders onto a shown main form's list and reads the rows back, checking
 * that dropped files are listed as given and dropped folders are expanded in place, that drags
 * carrying no local files are refused, and that failing, unreadable or undecodable items are
 * reported or named without stopping the rest. Some tests call DropItems directly with a scripted
 * folder system and a message-box reporter over the harness's dialogs, so listing failures can be
 * injected.
 */
#include "common/location_tags.h"
#include "tests/intake/intake_fixture.h"
#include "tests/support/form_harness.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class Drops : public ::testing::Test {
protected:
    // The form must be exposed before drag events are sent to its list.
    void SetUp() override {
        form = &h.make();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // A holds files of several types, a ~ name and a .writable file, which the drops below
        // expect to be skipped, and a subfolder.
        MakeTree(dir.path(), {"A/a1.lit", "A/a2.txt", "A/~skip.lit", "A/.writable", "A/sub/deep.doc", "B/b.lit",
                              "single.lit", "notes.txt"});
    }
    QString at(const QString& rel) const { return dir.path() + "/" + rel; }
    // Returns whether the drag was accepted while passing over the list.
    bool drop(QMimeData* data) {
        // Enter, move and drop go in that order to the centre of the list's viewport; the result
        // reflects only whether enter and move were accepted, and the drop event's own acceptance
        // is not checked.
        QWidget* target = form->ListView1->viewport();
        const QPoint pos = target->rect().center();
        QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent dropEvent(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        return enter.isAccepted() && move.isAccepted();
    }
    bool dropPaths(const QStringList& paths) {
        // The mime data is deleted only after all three events, since each event refers to it.
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        const bool accepted = drop(data);
        delete data;
        return accepted;
    }
    QStringList rows() const {
        QStringList out;
        // Rows are read from 1 to rowCount inclusive, as the list numbers them from 1.
        for (int i = 1; i <= form->ListView1->rowCount(); ++i) out << form->ListView1->rowText(i);
        return out;
    }

    FormHarness h;
    Form1* form = nullptr;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Drops, FilesAsDroppedFoldersExpandedInPlace) {
    // Worked: notes.txt, then A's two files in either order and A/sub/deep.doc, then single.lit,
    // then B/b.lit; A's ~skip.lit and .writable are left out, and each of A's extensions is
    // listed.
    EXPECT_TRUE(dropPaths({at("notes.txt"), at("A"), at("single.lit"), at("B")}));
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 6) << r.join("\n").toStdString();
    EXPECT_EQ(r[0], at("notes.txt"));
    EXPECT_EQ(QSet<QString>(r.begin() + 1, r.begin() + 3), QSet<QString>({at("A/a1.lit"), at("A/a2.txt")}));
    EXPECT_EQ(r[3], at("A/sub/deep.doc"));
    EXPECT_EQ(r[4], at("single.lit"));
    EXPECT_EQ(r[5], at("B/b.lit"));
    EXPECT_TRUE(h.dialogs.messages.empty());
    // Dropping again lists everything again.
    EXPECT_TRUE(dropPaths({at("single.lit")}));
    EXPECT_EQ(rows().size(), 7);
}

TEST_F(Drops, NonFileDataIsRefused) {
    auto* text = new QMimeData;
    text->setText("just some text");
    EXPECT_FALSE(drop(text));
    delete text;
    auto* web = new QMimeData;
    // A web URL is not a local file, so the drag is refused and no rows appear.
    web->setUrls({QUrl("https://example.test/book.lit")});
    EXPECT_FALSE(drop(web));
    delete web;
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Drops, VanishedAndFailingItemsNeverEndTheProgram) {
    // A vanished file is listed as dropped; a folder whose listing breaks is
    // reported and the next item still follows.
    ScriptedFolderSystem fs;
    // Only B fails, with a code that is neither permission denied nor not found, so it is reported
    // rather than named.
    fs.failures[at("B/")] = -1;
    MessageBoxErrorReporter reporter(h.dialogs, h.supportAddress);
    IntakeContext scripted{h.dialogs, reporter, h.settings, *form->ListView1, [](bool) {},
                           [] { return QStringLiteral("Quorvane"); }, fs};
    DropItems(scripted, {at("gone.lit"), at("B"), at("single.lit")});
    // gone.lit does not exist but still becomes a row; B contributes nothing and single.lit
    // follows it.
    EXPECT_EQ(rows(), QStringList({at("gone.lit"), at("single.lit")}));
    const auto reports = ReportsIn(h.dialogs);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].tag, tags::DropFiles);
    EXPECT_EQ(reports[0].description, "disk on fire");
}

TEST_F(Drops, UndecodableNamesAreNamedAfterTheRest) {
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.lit";
    WriteRawFile(raw);
    auto* data = new QMimeData;
    // What a file manager sends: the bytes of the name, percent-encoded.
    data->setUrls({QUrl::fromLocalFile(at("single.lit")), QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    // The drag is accepted because one URL is a usable file; the undecodable one is named in a
    // message after single.lit is added.
    EXPECT_TRUE(drop(data));
    delete data;
    EXPECT_EQ(rows(), QStringList{at("single.lit")});
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, UndecodableNamesMessage({raw}));

    // Inside a dropped folder too.
    h.dialogs.messages.clear();
    // Dropping the whole temp folder reaches the same file through a listing, with the same single
    // message and no row for it.
    EXPECT_TRUE(dropPaths({dir.path()}));
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, UndecodableNamesMessage({raw}));
    EXPECT_FALSE(rows().contains(QFile::decodeName(raw)));
}

TEST_F(Drops, UnreadableFoldersAreNamedAfterTheRest) {
    // Closed through the seam here; the scan's tests close real folders as uid 65534.
    ScriptedFolderSystem fs;
    // A/sub/ and B/ fail as permission denied: A's own files still become rows, deep.doc does not,
    // and both folders are named in one message in drop order.
    fs.failures[at("A/sub/")] = err::PermissionDenied;
    fs.failures[at("B/")] = err::PermissionDenied;
    MessageBoxErrorReporter reporter(h.dialogs, h.supportAddress);
    IntakeContext scripted{h.dialogs, reporter, h.settings, *form->ListView1, [](bool) {},
                           [] { return QStringLiteral("Quorvane"); }, fs};
    DropItems(scripted, {at("A"), at("B"), at("single.lit")});
    EXPECT_EQ(rows(), QStringList({at("A/a1.lit"), at("A/a2.txt"), at("single.lit")}));
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text,
              UnreadableFoldersMessage({QFile::encodeName(at("A/sub/")), QFile::encodeName(at("B/"))}));
}
