// The book reader's lines, the notes a row shows, and covers made into
// pictures: decisions by table, no reader process.
#include "metadata/book_meta.h"
#include "metadata/cover_picture.h"
#include "metadata/reader_protocol.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace qv;

namespace {

// Encodes image into memory in the given Qt image format, giving the bytes that a cover field or
// CoverPicture receives.
QByteArray Encoded(const QImage& image, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return buffer.data();
}

// A solid-colour picture. Only its width and height matter to these tests.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A PNG that says it is width × height and holds almost nothing: decoding it
// whole would take gigabytes.
QByteArray ClaimedPng(quint32 width, quint32 height) {
    // Builds one PNG chunk: the data length as four big-endian bytes, then kind and data, then a
    // zlib CRC-32 computed over kind and data together.
    const auto chunk = [](const QByteArray& kind, const QByteArray& data) {
        QByteArray c;
        // Appends v most significant byte first, shifting by 24, 16, 8 and 0.
        const auto be32 = [&c](quint32 v) { for (int s = 24; s >= 0; s -= 8) c.append(char(v >> s)); };
        be32(quint32(data.size()));
        const QByteArray body = kind + data;
        c += body;
        be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
        return c;
    };
    QByteArray header;
    // The header body begins with the claimed width and height, each big-endian, followed by five
    // fixed bytes. ClaimedPng(20000, 20000) thus claims 400 million pixels while the file stays a
    // few dozen bytes.
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8) header.append(char(v >> s));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray::fromHex("789c030000000001")) +
           chunk("IEND", {});
}

}  // namespace

TEST(ReaderProtocol, AnswersReadAsTheirLinesSay) {
    using K = ReaderAnswer::Kind;
    using P = FactsProblem;
    // Each row pairs a raw line with every field ParseAnswer should produce. Unusable rows expect
    // id 0 and empty facts, so a rejected line carries nothing over.
    const struct {
        const char* line;
        K kind;
        quint64 id;
        P problem;
        const char *title, *authors, *detail;
    } cases[] = {
        {R"({"ready": true})", K::Ready, 0, P::None, "", "", ""},
        {R"({"id": 3, "title": "Dune", "authors": ["Frank Herbert"]})", K::Book, 3, P::None, "Dune", "Frank Herbert", ""},
        {R"({"id": 4, "title": "  A\tLong\n Title ", "authors": ["A", " ", "B"]})", K::Book, 4, P::None, "A Long Title", "A|B", ""},
        // A title that would turn the row around, or hides control characters, is shown plainly.
        {"{\"id\": 5, \"title\": \"Evil\\u202e cod.exe\\u0007\"}", K::Book, 5, P::None, "Evil cod.exe", "", ""},
        {R"({"id": 6, "title": "", "authors": ["X"]})", K::Book, 6, P::Untitled, "", "X", ""},
        {R"({"id": 7, "problem": "untitled", "authors": []})", K::Book, 7, P::Untitled, "", "", ""},
        {R"({"id": 8, "problem": "locked", "detail": "the book is locked to its owner"})", K::Book, 8, P::Locked, "", "",
         "the book is locked to its owner"},
        {R"({"id": 9, "problem": "broken", "detail": "Not a valid LIT file"})", K::Book, 9, P::Broken, "", "", "Not a valid LIT file"},
        {R"({"id": 10, "problem": "missing", "detail": "No such file or directory"})", K::Book, 10, P::Missing, "", "",
         "No such file or directory"},
        {R"({"id": 11, "problem": "not-a-file"})", K::Book, 11, P::NotAFile, "", "", ""},
        {R"({"id": 12, "problem": "unreadable", "detail": "Permission denied"})", K::Book, 12, P::Unreadable, "", "", "Permission denied"},
        {R"({"id": 13, "problem": "too-slow", "detail": "5"})", K::Book, 13, P::TooSlow, "", "", "5"},
        // Lines that are no answer are passed over.
        {R"({"id": 14, "problem": "exploded"})", K::Unusable, 0, P::None, "", "", ""},
        {R"({"id": 0, "title": "No row"})", K::Unusable, 0, P::None, "", "", ""},
        {R"({"id": -2, "title": "No row"})", K::Unusable, 0, P::None, "", "", ""},
        {R"({"id": 1.5, "title": "No row"})", K::Unusable, 0, P::None, "", "", ""},
        {R"({"id": "1", "title": "No row"})", K::Unusable, 0, P::None, "", "", ""},
        {R"({"title": "No id"})", K::Unusable, 0, P::None, "", "", ""},
        {R"(["id", 1])", K::Unusable, 0, P::None, "", "", ""},
        {"WARNING: attempting PENGUIN malformed OPF fix", K::Unusable, 0, P::None, "", "", ""},
        {"", K::Unusable, 0, P::None, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ReaderAnswer a = ParseAnswer(QByteArray(c.line));
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.id, c.id);
        EXPECT_EQ(a.facts.problem, c.problem);
        EXPECT_EQ(a.facts.title, QString::fromUtf8(c.title));
        // Authors are joined with '|' only for comparison. The row whose author list holds " "
        // expects that blank entry dropped, giving "A|B".
        EXPECT_EQ(a.facts.authors.join('|'), QString::fromUtf8(c.authors));
        EXPECT_EQ(a.facts.detail, QString::fromUtf8(c.detail));
    }
}

TEST(ReaderProtocol, CoversTitlesAndRequestsKeepTheirBytes) {
    // A 4×6 PNG sent base64-encoded under "cover" must come back as the identical bytes.
    const QByteArray picture = Encoded(Picture(4, 6), "png");
    const QByteArray line = R"({"id": 2, "title": "Ä", "cover": ")" + picture.toBase64() + R"("})";
    EXPECT_EQ(ParseAnswer(line).facts.cover, picture);
    // A title of any length is cut, never inside a character.
    const QString rocket = QString::fromUtf8("\xf0\x9f\x9a\x80");
    // 999 letters plus two characters that each take two UTF-16 units. A cut at 1000 units would
    // fall inside the first rocket, so both rockets go and the title stays at 999.
    const QString longTitle = QString(999, 'a') + rocket + rocket;
    const QByteArray longLine = QJsonDocument(QJsonObject{{"id", 1}, {"title", longTitle}}).toJson(QJsonDocument::Compact);
    EXPECT_EQ(ParseAnswer(longLine).facts.title, QString(999, 'a'));
    // Indented JSON parses too, and 5000 letters are cut to exactly 1000.
    EXPECT_EQ(ParseAnswer(QJsonDocument(QJsonObject{{"id", 1}, {"title", QString(5000, 'b')}}).toJson()).facts.title.size(), 1000);
    // A request names its book whatever the path holds.
    const QString path = QString::fromUtf8("/b/\"quoted\" \\ Žluťoučký\n.lit");
    const QByteArray request = RequestLine(42, path, CoverWanted::Small);
    EXPECT_TRUE(request.endsWith('\n'));
    EXPECT_EQ(request.count('\n'), 1);
    const QJsonObject o = QJsonDocument::fromJson(request).object();
    EXPECT_EQ(o["id"].toInteger(), 42);
    EXPECT_EQ(o["path"].toString(), path);
    EXPECT_EQ(o["cover"].toString(), "small");
    EXPECT_EQ(QJsonDocument::fromJson(RequestLine(1, "/b", CoverWanted::None)).object()["cover"].toString(), "none");
    EXPECT_EQ(QJsonDocument::fromJson(RequestLine(1, "/b", CoverWanted::Large)).object()["cover"].toString(), "large");
}

TEST(BookMeta, AuthorsAndTheNoteForABookShownByItsFileName) {
    const std::pair<QStringList, const char*> authors[] = {
        {{}, ""}, {{"A"}, "A"}, {{"A", "B"}, "A & B"}, {{"A", "B", "C"}, "A, B & C"}};
    for (const auto& [list, text] : authors) EXPECT_EQ(AuthorsLine(list), QString(text));
    using P = FactsProblem;
    // The detail appears in the note only for Broken, Unreadable and TooSlow. The Locked and
    // Missing rows give a detail the expected note leaves out. Broken with an empty detail gets a
    // note of its own.
    const struct {
        P problem;
        const char *detail, *note;
    } notes[] = {
        {P::None, "", ""},
        {P::Untitled, "", "Shown by its file name: the book has no title"},
        {P::Locked, "x", "Shown by its file name: the book is protected by DRM; it cannot be converted"},
        {P::Broken, "Not a valid LIT file", "Shown by its file name: it cannot be read as a LIT book (Not a valid LIT file)"},
        {P::Broken, "", "Shown by its file name: the file is damaged or cut short"},
        {P::Missing, "No such file or directory", "Shown by its file name: the file was not found"},
        {P::NotAFile, "", "Shown by its file name: not a regular file"},
        {P::Unreadable, "Permission denied", "Shown by its file name: it cannot be read (Permission denied)"},
        {P::TooSlow, "10", "Shown by its file name: reading it took longer than 10 seconds"},
        {P::ReaderStopped, "", "Shown by its file name: the reader stopped while reading it"},
        {P::NoReader, "", "Shown by its file name: calibre could not be started to read it"},
    };
    for (const auto& n : notes) {
        BookMeta f;
        // Only the P::None row has a title, so titled() is expected true for that row alone, and
        // its note is empty.
        f.title = n.problem == P::None ? "Dune" : "";
        f.problem = n.problem;
        f.detail = n.detail;
        EXPECT_EQ(FileNameNote(f), QString(n.note)) << int(n.problem);
        EXPECT_EQ(f.titled(), n.problem == P::None);
    }
}

TEST(CoverPicture, FitsTheBoxKeepingItsShapeAndRefusesWhatCannotBeAPicture) {
    // box is the space to fit into, and shown is the expected size, or empty where no picture
    // should come back. For example, 320×200 into 24×32 is limited by width: 24/320 = 0.075,
    // giving 24×15. 600×800 into 128×128 is limited by height: 0.16, giving 96×128.
    const struct {
        QByteArray bytes;
        QSize box, shown;
    } cases[] = {
        {Encoded(Picture(320, 200), "png"), {24, 32}, {24, 15}},
        {Encoded(Picture(600, 800), "jpg"), {48, 64}, {48, 64}},     // scaled while decoded
        {Encoded(Picture(600, 800), "png"), {128, 128}, {96, 128}},
        {Encoded(Picture(10, 12), "png"), {128, 128}, {10, 12}},     // never enlarged
        {Encoded(Picture(3000, 2), "png"), {24, 32}, {24, 1}},       // a sliver keeps a pixel
        {"not a picture", {24, 32}, {}},
        {{}, {24, 32}, {}},
        {Encoded(Picture(8, 8), "png").left(30), {24, 32}, {}},      // cut short
        {ClaimedPng(20000, 20000), {256, 256}, {}},                   // far too many pixels to decode
        {ClaimedPng(0x7fffffff, 3), {256, 256}, {}},
    };
    for (const auto& c : cases) {
        const QImage picture = CoverPicture(c.bytes, c.box);
        // A null picture is compared as an empty QSize. A failing row is labelled by its first
        // eight bytes in hex.
        EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.shown) << c.bytes.left(8).toHex().constData();
    }
}
