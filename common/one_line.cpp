#include "common/one_line.h"

namespace qv {
namespace {

QString Escaped(char16_t c) {
    switch (c) {
        case u'\n': return QStringLiteral("\\n");
        case u'\r': return QStringLiteral("\\r");
        case u'\t': return QStringLiteral("\\t");
        default: break;
    }
    if (c < 0x100) return QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// C0 and C1 controls, DEL, and the two separators some tools take for line ends.
bool IsBreaking(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

// The marks, embeddings, overrides and isolates that reorder what follows
// them: a name holding U+202E would show the rest of its line reversed.
bool IsBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString OneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (IsBreaking(c.unicode()) || IsBidiControl(c.unicode())) out += Escaped(c.unicode());
        else out += c;
    }
    return out;
}

}  // namespace qv
