/*
 * Drives the Add Folder and Add Files commands against fake dialogs, a recording reporter, a row
 * list and a scripted folder system, all owned by the AddCommands fixture and bundled into a fresh
 * IntakeContext for each command call. The tests pin the prompts and the settings each command
 * remembers, the order in which a folder tree becomes rows, how large a file-dialog selection may
 * be, and how names that are not valid UTF-8, unreadable folders and failed listings are told to
 * the user only after the other rows are added.
 */
#include "common/location_tags.h"
#include "tests/intake/intake_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

class AddCommands : public ::testing::Test {
protected:
    // Each test starts with no stored settings, so presets such as the extension and the initial
    // folder come only from what the test itself stores.
    void SetUp() override { ClearSettings(); }
    IntakeContext& context() {
        // Builds a new context on every call and replaces the last one; the busy callback appends
        // each state it is given, so a command that never shows a busy state leaves busy empty,
        // and the caption callback supplies the caption every dialog is checked against.
        ctx = std::make_unique<IntakeContext>(IntakeContext{dialogs, reporter, settings, rows,
                                                            [this](bool b) { busy.push_back(b); },
                                                            [] { return QStringLiteral("Quorvane"); }, fs});
        return *ctx;
    }
    QString at(const QString& rel) const { return dir.path() + "/" + rel; }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    RecordingReporter reporter;
    QtSettingsStore settings;
    VectorRows rows;
    ScriptedFolderSystem fs;
    std::vector<bool> busy;
    std::unique_ptr<IntakeContext> ctx;
};

}  // namespace

TEST_F(AddCommands, AddFolderPromptAndCancels) {
    // An empty answer to the extension prompt ends the command: no folder dialog is shown and no
    // extension is stored.
    dialogs.inputAnswers = {""};
    AddFolderCommand(context());
    ASSERT_EQ(dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(dialogs.inputRequests[0].prompt,
              "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");
    EXPECT_EQ(dialogs.inputRequests[0].caption, "Quorvane");
    EXPECT_EQ(dialogs.inputRequests[0].preset, "lit");
    EXPECT_TRUE(dialogs.folderRequests.empty());
    EXPECT_TRUE(StoredSetting(keys::Extension).isNull());

    dialogs.inputAnswers = {"txt"};
    // Here the folder dialog is cancelled: the extension is already stored, but the last folder
    // keeps its earlier value, no rows are added and busy is never set.
    dialogs.folderAnswers = {""};
    StoreSetting(keys::LastFolder, "/earlier");
    AddFolderCommand(context());
    EXPECT_EQ(StoredSetting(keys::Extension), "txt");
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].prompt, "Please select folder:");
    EXPECT_EQ(dialogs.folderRequests[0].initialFolder, "/earlier");
    EXPECT_EQ(StoredSetting(keys::LastFolder), "/earlier");
    EXPECT_TRUE(rows.rows.isEmpty());
    EXPECT_TRUE(busy.empty());
}

TEST_F(AddCommands, AddFolderListsTheTreeInWalkOrder) {
    // The tree mixes the cases the listing must handle: an upper-case extension, a name starting
    // with ~, another extension, two dot names (only .readonly.lit is made read-only below) and a
    // dot folder that is still entered.
    MakeTree(dir.path(), {"top.lit", "UPPER.LIT", "~temp.lit", "notes.txt", ".writable.lit", ".readonly.lit",
                          "sub/inner.lit", "sub/deeper/deep.lit", ".hidden/found.lit"});
    ::chmod(QFile::encodeName(at(".readonly.lit")).constData(), 0444);
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    // Busy is turned on once and off once during the command.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(StoredSetting(keys::LastFolder), dir.path());
    EXPECT_EQ(StoredSetting(keys::Extension), "lit");
    const QStringList& r = rows.rows;
    // Worked: top.lit, UPPER.LIT and .readonly.lit, then sub/inner.lit and .hidden/found.lit, then
    // sub/deeper/deep.lit; ~temp.lit, .writable.lit and notes.txt are left out, and the first two
    // levels are compared as sets.
    ASSERT_EQ(r.size(), 6) << r.join("\n").toStdString();
    // The chosen folder's own files first, then each level.
    EXPECT_EQ(QSet<QString>(r.begin(), r.begin() + 3), QSet<QString>({at("top.lit"), at("UPPER.LIT"), at(".readonly.lit")}));
    EXPECT_EQ(QSet<QString>(r.begin() + 3, r.begin() + 5), QSet<QString>({at("sub/inner.lit"), at(".hidden/found.lit")}));
    EXPECT_EQ(r[5], at("sub/deeper/deep.lit"));
    // Joining the chosen folder and a name must not double a separator.
    for (const QString& row : r) EXPECT_FALSE(row.contains("//"));

    // Again: preset and folder remembered, every file listed a second time.
    dialogs.inputAnswers = {"*"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    // The second prompt is preset to the extension stored by the first run, and the folder dialog
    // opens at the folder chosen then.
    EXPECT_EQ(dialogs.inputRequests[1].preset, "lit");
    EXPECT_EQ(dialogs.folderRequests[1].initialFolder, dir.path());
    EXPECT_EQ(StoredSetting(keys::Extension), "*");
    EXPECT_EQ(rows.rows.size(), 6 + 7);  // every type now, notes.txt too; never ~temp.lit or .writable.lit
    EXPECT_TRUE(rows.rows.contains(at("notes.txt")));
    EXPECT_FALSE(rows.rows.contains(at("~temp.lit")));
    EXPECT_FALSE(rows.rows.contains(at(".writable.lit")));
}

// As reported: books below "Why?" and a folder with a tab in its name were left out without a word.
TEST_F(AddCommands, AddFolderTakesFoldersWithAnyName) {
    MakeTree(dir.path(), {"a.lit", "Why?/a.lit", "tab\tname/a.lit"});
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    EXPECT_EQ(rows.rows, QStringList({at("a.lit"), at("tab\tname/a.lit"), at("Why?/a.lit")}));
    // No message and no report: such folders are listed like any other, not left out.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AddCommands, RootFolderRowsHaveSingleSeparators) {
    // The root is simulated: its listing is scripted, its subfolder is a real one.
    const QString sub = QFileInfo(dir.path()).fileName();
    const QString parent = QFileInfo(dir.path()).path();
    ASSERT_EQ(parent, QDir::tempPath());
    fs.subfolderScript["//"] = {};
    fs.fileScript["/"] = {"rootbook.lit"};
    // The root's scripted book is known under both spellings, with and without the doubled
    // separator.
    fs.scriptedFiles.insert("//rootbook.lit");
    fs.scriptedFiles.insert("/rootbook.lit");
    MakeTree(dir.path(), {"x.lit"});
    // The scripts are keyed by the paths the walk forms under "/", with a doubled separator (for
    // example "//" and "//tmp/"), while the expected rows carry single ones.
    fs.subfolderScript["//"] = {parent.mid(1)};  // e.g. "tmp"
    fs.subfolderScript["/" + parent + "/"] = {sub};
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {"/"};
    AddFolderCommand(context());
    EXPECT_EQ(rows.rows, QStringList({"/rootbook.lit", at("x.lit")}));
}

TEST_F(AddCommands, AddFilesDialog) {
    // An empty selection counts as a cancel: nothing is added and no message is shown.
    dialogs.fileAnswers = {{}};
    AddFilesCommand(context());
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(dialogs.fileRequests[0].filter, "LIT (*.lit)");
    EXPECT_TRUE(rows.rows.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());

    // Three selections in turn: rows follow each selection's order, and duplicates within and
    // across selections are all kept.
    dialogs.fileAnswers = {{"/books/x.lit"}, {"/a.lit", "/b.lit"}, {"/books/x.lit", "/books/y.lit", "/books/x.lit"}};
    AddFilesCommand(context());
    AddFilesCommand(context());
    AddFilesCommand(context());
    EXPECT_EQ(rows.rows, QStringList({"/books/x.lit", "/a.lit", "/b.lit", "/books/x.lit", "/books/y.lit", "/books/x.lit"}));
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AddCommands, TooManyFilesForTheDialogBuffer) {
    const QString folder = "/books";
    auto names = [&](int count, int length) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << folder + "/" + QString::number(i).rightJustified(length - 4, '0') + ".lit";
        return out;
    };
    // The NUL-separated form: "/books" (6) + per name 1 + length.
    const QStringList tooMany = names(299, 100);
    EXPECT_EQ(SelectionTextLength(tooMany), 6 + 299 * 101);
    QStringList atLimit = names(290, 100);
    // 290 names come to 6 + 290 × 101 = 29296; the last name gets 30000 − 29296 − 1 − 4 = 699
    // letters plus ".lit", adding 1 + 703 = 704 and landing exactly on 30000.
    atLimit << folder + "/" + QString(30000 - SelectionTextLength(atLimit) - 1 - 4, 'z') + ".lit";
    ASSERT_EQ(SelectionTextLength(atLimit), 30000);
    // The selection at exactly 30000 is added whole (290 + 1 rows); the larger one adds nothing
    // and shows one message with no icon.
    dialogs.fileAnswers = {atLimit, tooMany};
    AddFilesCommand(context());
    EXPECT_EQ(rows.rows.size(), 291);
    EXPECT_TRUE(dialogs.messages.empty());
    AddFilesCommand(context());
    EXPECT_EQ(rows.rows.size(), 291);  // nothing added
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
    EXPECT_EQ(dialogs.messages[0].caption, "Quorvane");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
}

// Names that are not valid UTF-8 cannot become rows: each route names them
// once, after adding the others.
TEST_F(AddCommands, UndecodableNamesAreNamedAfterTheRest) {
    MakeTree(dir.path(), {"good.lit", "sub/other.lit"});
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.lit";
    WriteRawFile(raw);
    qsizetype rowsWhenTold = -1;
    // Records how many rows exist when a message is shown, which proves the message comes after
    // the other rows are added.
    dialogs.onMessage = [&](const ShownMessage&) { rowsWhenTold = rows.rows.size(); };

    // The file dialog hands the name back with U+FFFD for the bad byte.
    dialogs.fileAnswers = {{at("good.lit"), QFile::decodeName(raw)}};
    AddFilesCommand(context());
    EXPECT_EQ(rows.rows, QStringList{at("good.lit")});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, UndecodableNamesMessage({raw}));
    // The message shows the bad byte escaped as text.
    EXPECT_TRUE(dialogs.messages[0].text.contains("/caf\\xE9.lit"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(rowsWhenTold, 1);

    rows.rows.clear();
    dialogs.messages.clear();
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    // The folder route finds the same file through its listing and names it once, after both good
    // books are rows.
    EXPECT_EQ(rows.rows, QStringList({at("good.lit"), at("sub/other.lit")}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, UndecodableNamesMessage({raw}));
    EXPECT_EQ(rowsWhenTold, 2);
}

// A folder closed to us (here through the seam; as uid 65534 in the scan's
// tests) is named in the same closing message, after the rows are added.
TEST_F(AddCommands, UnreadableFoldersAreNamedAfterTheRest) {
    MakeTree(dir.path(), {"good.lit", "locked/x.lit", "sub/other.lit", "sub/shut/y.lit"});
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.lit";
    WriteRawFile(raw);
    // Both folders fail as permission denied through the scripted system, so their books are left
    // out and they are named rather than reported.
    fs.failures[at("locked/")] = err::PermissionDenied;
    fs.failures[at("sub/shut/")] = err::PermissionDenied;
    qsizetype rowsWhenTold = -1;
    dialogs.onMessage = [&](const ShownMessage&) { rowsWhenTold = rows.rows.size(); };
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    EXPECT_EQ(rows.rows, QStringList({at("good.lit"), at("sub/other.lit")}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              LeftOutMessage({{raw}, {QFile::encodeName(at("locked/")), QFile::encodeName(at("sub/shut/"))}}));
    EXPECT_TRUE(dialogs.messages[0].text.contains("2 folders were left out because they cannot be read:\r\n" +
                                                  at("locked/") + "\r\n" + at("sub/shut/") + "\r\n"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(rowsWhenTold, 2);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AddCommands, AListingThatFailsIsReportedAtItsLine) {
    MakeTree(dir.path(), {"a.lit"});
    fs.failures[dir.path() + "/"] = -1;  // neither "permission denied" nor "not found"
    dialogs.inputAnswers = {"lit"};
    dialogs.folderAnswers = {dir.path()};
    AddFolderCommand(context());
    ASSERT_EQ(reporter.reports.size(), 1u);
    // The report carries a fixed line and the Add Folder tag, which locate the failed listing
    // inside the command.
    EXPECT_EQ(reporter.reports[0].line, 122);
    EXPECT_EQ(reporter.reports[0].tag, tags::AddFolder);
}
