/*
 * Makes LIT books for tests and damages copies of them in place. MakeLitBook converts the Lamp
 * Keeper sample with calibre's ebook-convert, and SampleCopy copies a checked-in sample.
 * LockToOwner, BlankText, CutShort and GrowTo rewrite or resize such a copy. NumberedBooks
 * combines these into a six-book collection. CoverBookSuite converts one book per suite and skips
 * its tests when calibre is absent.
 */
#include "tests/support/lit_books.h"

#include "metadata/reader_launch.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::test {

QString MakeLitBook(const QString& folder, const QString& name, const MadeBook& made) {
    const QString out = QDir(folder).filePath(name);
    QStringList args{QStringLiteral(QV_SOURCE_DIR "/resources/samples/src/lamp-keeper.html"), out, "--title", made.title,
                     "--authors", made.authors.join(" & "), "--language", "en"};
    if (made.cover) args << "--cover" << QStringLiteral(QV_SOURCE_DIR "/resources/samples/src/garden-map.png");
    QProcess convert;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The sandbox switch goes only into the converter's environment; the test process's own
    // environment is left as it was.
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    convert.setProcessEnvironment(env);
    // Merged channels put the converter's error text and normal output into one stream for the
    // failure message.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start("ebook-convert", args);
    // Waits up to five minutes. A zero exit that leaves no output file still counts as a failure.
    if (!convert.waitForFinished(300000) || convert.exitCode() != 0 || !QFile::exists(out)) {
        ADD_FAILURE() << "ebook-convert could not make " << out.toStdString() << ":\n" << convert.readAll().toStdString();
        return {};
    }
    return out;
}

QString SampleCopy(const QString& folder, const QString& sample, const QString& name) {
    const QString out = QDir(folder).filePath(name);
    QFile::remove(out);
    if (!QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/") + sample, out)) {
        ADD_FAILURE() << "cannot copy the sample " << sample.toStdString();
        return {};
    }
    // Gives the owner write access even when the sample in the source tree is read-only, so the
    // damage helpers can rewrite the copy.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return out;
}

bool LockToOwner(const QString& path) {
    // A directory entry is its name's length, the name, then its section as
    // a 7-bit number; leading 0x80 bytes in that number add nothing, so a
    // shorter name takes the place of a longer one, byte for byte.
    const QByteArray from = QByteArray("\x1c") + "/DRMStorage/ValidationStream";
    QByteArray book = Contents(path);
    // Returns false when the name is absent or ends the file, since the section byte after the
    // name must exist.
    const qsizetype at = book.indexOf(from);
    if (at < 0 || at + from.size() >= book.size()) return false;
    const char section = book[at + from.size()];
    const QByteArray to = QByteArray("\x18") + "/DRMStorage/Licenses/EUL" + QByteArray(4, '\x80') + section;
    // The replacement keeps the byte count: 1 + 28 name bytes + 1 section byte become 1 + 24 + 4
    // padding bytes + 1, so every later offset in the file stays put.
    book.replace(at, from.size() + 1, to);
    WriteFile(path, book);
    return true;
}

bool BlankText(const QString& path, const QByteArray& text) {
    QByteArray book = Contents(path);
    if (!book.contains(text)) return false;
    // Spaces of equal length leave every offset in the book unchanged.
    book.replace(text, QByteArray(text.size(), ' '));
    WriteFile(path, book);
    return true;
}

bool CutShort(const QString& path, qint64 keep) { return QFile::resize(path, keep); }

// Extending with resize writes nothing, so the bytes past the old end read back as zeros.
bool GrowTo(const QString& path, qint64 size) { return QFile::resize(path, size); }

std::vector<NumberedBook> NumberedBooks(const QString& folder) {
    const QString lamp = "The Lamp Keeper", stars = QString::fromUtf8("Étoiles de Žižkov — Ein Märchen");
    std::vector<NumberedBook> books{
        {SampleCopy(folder, "The Lamp Keeper.lit", "0001.lit"), lamp, lamp + " - Quorvane Samples.pdf"},
        {SampleCopy(folder, "The Lamp Keeper.lit", "0002.lit"), lamp, lamp + " - Quorvane Samples (2).pdf"},
        {SampleCopy(folder, QString::fromUtf8("Étoiles de Žižkov.lit"), "0003.lit"), stars, stars + " - Quorvane Samples.pdf"},
        {SampleCopy(folder, "The Lamp Keeper.lit", "0004.lit"), {}, "0004.pdf"},
        {SampleCopy(folder, "The Lamp Keeper.lit", "0005.lit"), {}, "0005.pdf"},
        {SampleCopy(folder, "The Lamp Keeper.lit", "0006.lit"), {}, "0006.pdf"},
    };
    // Books four to six are damaged after copying. EXPECT fails the test without stopping it, so
    // the list is still returned.
    EXPECT_TRUE(BlankText(books[3].path, lamp.toUtf8()));
    EXPECT_TRUE(CutShort(books[4].path, 500));
    EXPECT_TRUE(LockToOwner(books[5].path));
    return books;
}

QString CoverBookSuite::withCover;
QTemporaryDir* CoverBookSuite::s_books = nullptr;

void CoverBookSuite::SetUpTestSuite() {
    // Leaves s_books null when either calibre tool is missing, and SetUp turns that into a skip.
    if (FindCalibreDebug().isEmpty() || QStandardPaths::findExecutable("ebook-convert").isEmpty()) return;
    s_books = new QTemporaryDir;
    withCover = MakeLitBook(s_books->path(), "0001.lit", {"Lamp With Cover", {"A. Writer", "B. Other"}, true});
}

void CoverBookSuite::TearDownTestSuite() {
    delete s_books;
    s_books = nullptr;
}

void CoverBookSuite::SetUp() {
    if (!s_books) GTEST_SKIP() << "needs calibre (calibre-debug and ebook-convert on PATH)";
    // If the conversion failed, each test stops here rather than running on an empty path.
    ASSERT_FALSE(withCover.isEmpty());
}

}  // namespace qv::test
