/*
 * Keeps a list of the sample files beside the program in the settings, under a keyed byte
 * substitution, and later adds the listed files that still exist to the job rows. BuildSampleList
 * writes the list; LoadSampleFiles reads it back and then offers to open the samples folder, and
 * LoadSamplesCommand runs it under a Guard.
 */
#include "intake/samples.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "intake/folder_walk.h"

#include <QCoreApplication>
#include <QUrl>

namespace qv {
namespace {

// Characters outside U+0001-U+00FF cannot come from scrambling; they read as
// "?" the way a single-byte code page would show them.
QByteArray StoredBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) out.append(ch.unicode() >= 1 && ch.unicode() <= 0xff ? char(ch.unicode()) : '?');
    return out;
}

QString StoredText(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) out.append(QChar(char16_t(uint8_t(b))));
    return out;
}

}  // namespace

QString ScrambleText(const QString& text, const QString& key) {
    const QByteArray in = text.toUtf8(), k = key.toUtf8();
    QByteArray out(in.size(), '\0');
    for (qsizetype i = 0; i < in.size(); ++i) {
        YieldToEventLoop();
        // Bytes add modulo 255 into 1-255: a text byte of 200 with a key byte of 100 gives 300,
        // which is stored as 45.
        int v = uint8_t(in[i]) + uint8_t(k[i % k.size()]);
        if (v > 255) v -= 255;
        out[i] = char(v);
    }
    return StoredText(out);
}

QString UnscrambleText(const QString& text, const QString& key) {
    const QByteArray in = StoredBytes(text), k = key.toUtf8();
    QByteArray out(in.size(), '\0');
    for (qsizetype i = 0; i < in.size(); ++i) {
        YieldToEventLoop();
        int v = uint8_t(in[i]) - uint8_t(k[i % k.size()]);
        // This reverses the addition: 45 minus 100 is -55, which is below 1, so 255 is added back
        // to give 200.
        if (v < 1) v += 255;
        out[i] = char(v);
    }
    return QString::fromUtf8(out);
}

QString SamplesFolder(const QString& programFolder) { return programFolder + QStringLiteral("/Samples"); }

void BuildSampleList(const QString& programFolder, SettingsStore& settings) {
    QStringList paths;
    for (const QString& name : ListFolderFiles(SamplesFolder(programFolder), QStringLiteral("*.*")))
        paths.append(SamplesFolder(programFolder) + kSep + name);
    // The pattern "*.*" matches every name, so every file found is recorded as a full path, in
    // natural order, and the paths are joined by '|'.
    settings.write(keys::Snapshot, ScrambleText(paths.join(QLatin1Char('|')), kScrambleKey));
}

bool ListContains(const JobRows& rows, const QString& text) {
    bool found = false;
    // Rows are numbered from 1, and the scan runs over all of them.
    for (int i = 1; i <= rows.rowCount(); ++i) found = rows.rowText(i) == text || found;
    return found;
}

void LoadSampleFiles(SampleContext& c) {
    const QString list = UnscrambleText(ReadSetting(c.settings, keys::Snapshot), kScrambleKey);
    // An empty list gives no pieces, since splitting empty text would yield one empty path.
    const QStringList pieces = list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
    for (const QString& piece : pieces) {
        // Paths that are gone or already in the list are passed over.
        if (PathExists(piece) && !ListContains(c.rows, piece)) c.rows.appendRow(piece);
    }
    const QString question = QCoreApplication::translate("qv::Intake", kOpenSamplesQuestion.toUtf8().constData());
    if (c.dialogs.messageBox(question, c.shortTitle, MsgIcon::None, MsgButtons::YesNo) == MsgAnswer::Yes)
        c.shell.openUrl(QUrl::fromLocalFile(SamplesFolder(c.programFolder)));
}

void LoadSamplesCommand(SampleContext& c) {
    Guard g(c.reporter, tags::LoadSamples);
    g.run(100, [&] { LoadSampleFiles(c); });
}

}  // namespace qv
