/*
 * Turns the raw paths a scan left out into messages for the user: each raw name is made showable
 * byte by byte, at most fifteen paths per message are shown with the rest only counted, and the
 * two kinds of message are joined by a blank line. The wording comes through Qt's translation
 * under the context qv::LeftOut.
 */
#include "intake/left_out.h"

#include "common/listing.h"
#include "common/one_line.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace qv {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("qv::LeftOut", text); }

// The paths of a left-out message, one a line; a long list is cut.
QString ListedPaths(const std::vector<QByteArray>& rawPaths) {
    constexpr int kListed = 15;
    QStringList names;
    // Only the first fifteen paths are decoded; with 40 paths, 25 empty entries follow, so
    // AppendListed still gets the whole count.
    for (size_t i = 0; i < std::min(rawPaths.size(), size_t(kListed)); ++i) names << ShowableName(rawPaths[i]);
    while (names.size() < qsizetype(rawPaths.size())) names << QString();  // counted, not shown
    return AppendListed(QString(), names, kListed);
}

}  // namespace

QString ShowableName(const QByteArray& raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size();) {
        const auto c = static_cast<unsigned char>(raw[i]);
        // The sequence length comes from the lead byte; continuation bytes, 0xC0, 0xC1 and 0xF5
        // and above give 0 and are escaped alone. For "caf" and then a lone 0xE9, the lead asks
        // for 3 bytes but mid gives only 1, so the output is "caf\xE9".
        const qsizetype len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        const QByteArray piece = raw.mid(i, len);
        const QString text = QString::fromUtf8(piece);
        // A piece passes only when it is complete, unchanged by a round trip through UTF-8 and
        // free of U+FFFD. Control bytes below 0x20 and 0x7F are escaped as well, so a tab shows as
        // \x09.
        if (len > 0 && piece.size() == len && text.toUtf8() == piece && !text.contains(QChar(0xFFFD)) &&
            !(len == 1 && (c < 0x20 || c == 0x7F))) {
            out += OneLine(text);  // a valid character may still reorder or break the line
            i += len;
        } else {
            out += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

QString UndecodableNamesMessage(const std::vector<QByteArray>& rawPaths) {
    // One path ending in "/" is enough to pick the wording that mentions folders.
    const bool folders = std::any_of(rawPaths.begin(), rawPaths.end(), [](const QByteArray& p) { return p.endsWith('/'); });
    // Whole sentences, so that each language can say them its way.
    const char* const sentences[2][2] = {
        {QT_TRANSLATE_NOOP("qv::LeftOut", "1 file was left out because its name is not valid UTF-8:"),
         QT_TRANSLATE_NOOP("qv::LeftOut", "1 folder was left out because its name is not valid UTF-8:")},
        {QT_TRANSLATE_NOOP("qv::LeftOut", "%1 files were left out because their names are not valid UTF-8:"),
         QT_TRANSLATE_NOOP("qv::LeftOut", "%1 files or folders were left out because their names are not valid UTF-8:")}};
    // Exactly one path selects the singular row, whose sentence has no %1. Any other count, zero
    // included, takes the plural, and the count is filled in next.
    QString text = Tr(sentences[rawPaths.size() == 1 ? 0 : 1][folders ? 1 : 0]);
    if (rawPaths.size() != 1) text = text.arg(rawPaths.size());
    text += ListedPaths(rawPaths);
    text += QStringLiteral("\r\n\r\n") +
            Tr(QT_TRANSLATE_NOOP("qv::LeftOut", "Rename them to UTF-8 names (for example with convmv) and add them again."));
    return text;
}

QString UnreadableFoldersMessage(const std::vector<QByteArray>& rawPaths) {
    QString text = rawPaths.size() == 1
                       ? Tr(QT_TRANSLATE_NOOP("qv::LeftOut", "1 folder was left out because it cannot be read:"))
                       : Tr(QT_TRANSLATE_NOOP("qv::LeftOut", "%1 folders were left out because they cannot be read:"))
                             .arg(rawPaths.size());
    text += ListedPaths(rawPaths);
    text += QStringLiteral("\r\n\r\n") +
            Tr(QT_TRANSLATE_NOOP("qv::LeftOut", "Make them readable (for example with chmod) and add them again."));
    return text;
}

QString LeftOutMessage(const LeftOut& leftOut) {
    QStringList parts;
    if (!leftOut.undecodable.empty()) parts << UndecodableNamesMessage(leftOut.undecodable);
    if (!leftOut.unreadable.empty()) parts << UnreadableFoldersMessage(leftOut.unreadable);
    // Empty when both lists are empty, since there are then no parts to join.
    return parts.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace qv
