#pragma once
// LIT books for the tests, made from our own text by calibre's ebook-convert,
// and the damage a collection holds: a book locked to its owner, one whose
// title was blanked, one cut short, one enormous.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace qv::test {

struct MadeBook {
    QString title;
    QStringList authors;  // joined with " & " for calibre
    bool cover = false;   // the sample garden map as its cover
};

// Converts the Lamp Keeper's text into folder/name with the given title, authors and cover.
// Empty (and the test failed) when calibre could not make it.
QString MakeLitBook(const QString& folder, const QString& name, const MadeBook& made);
// A copy of the sample book named, in folder under name.
QString SampleCopy(const QString& folder, const QString& sample, const QString& name);

// Renames a directory entry so that calibre takes the book for one locked to
// its owner (Microsoft's strongest DRM). False when the book has no such entry.
bool LockToOwner(const QString& path);
// Turns every copy of the text into spaces, as a book without a title has it.
bool BlankText(const QString& path, const QByteArray& text);
// Keeps the first bytes only.
bool CutShort(const QString& path, qint64 keep);
// Grows the file to size without writing it (a sparse file): a huge book at no cost.
bool GrowTo(const QString& path, qint64 size);

// A collection as it comes, numbered 0001.lit to 0006.lit: two books of one
// title, another, one without a title, one cut short and one locked to its
// owner. Each with the title a PDF made from it carries and the name its PDF
// takes under "Title - Author" (the last three keep their file names).
struct NumberedBook {
    QString path;
    QString title;  // empty: none a reader shows
    QString pdf;
};
std::vector<NumberedBook> NumberedBooks(const QString& folder);

// A suite whose tests share one book with a cover, made by calibre once:
// "Lamp With Cover" by "A. Writer" and "B. Other". Skips without calibre.
class CoverBookSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    static QString withCover;

private:
    static QTemporaryDir* s_books;
};

}  // namespace qv::test
