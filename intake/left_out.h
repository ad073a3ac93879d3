#pragma once
// What a scan left out and how a command names it afterwards: names that are
// not valid UTF-8 (shown with their bad bytes as "\xE9") and folders that
// cannot be read.
#include <QByteArray>
#include <QString>
#include <vector>

namespace qv {

// What a scan left out, to be named to the user after the rest is added (raw
// paths; a folder's ends in "/").
struct LeftOut {
    std::vector<QByteArray> undecodable;  // names that are not valid UTF-8
    std::vector<QByteArray> unreadable;   // folders that could not be read
};

// A raw path for showing: bytes that are not valid UTF-8 as "\xE9".
QString ShowableName(const QByteArray& raw);
// What a command says after it added the rest, when names were left out
// because they are not valid UTF-8 (raw paths; a folder's ends in "/").
QString UndecodableNamesMessage(const std::vector<QByteArray>& rawPaths);
// The same for folders that could not be read (raw paths ending in "/").
QString UnreadableFoldersMessage(const std::vector<QByteArray>& rawPaths);
// A command's closing message for what it left out; empty when nothing was.
QString LeftOutMessage(const LeftOut& leftOut);

}  // namespace qv
