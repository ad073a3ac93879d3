#include "convert/run/run_rules.h"

#include "common/failure.h"
#include "convert/backends/converter.h"
#include "convert/run/book_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv {
namespace {
constexpr int kTicksPerCreep = 150;
}  // namespace

QString OutputPathFor(const QString& source, const OutputPlace& place) {
    return OutputPathFor(source, place, StripExtension(FileNamePart(source)));
}

QString OutputPathFor(const QString& source, const OutputPlace& place, const QString& base) {
    const QString folder = place.besideSource ? FolderPart(source) : place.folder;
    return NormalizeSeparators(folder + kSep + base + QStringLiteral(".pdf"));
}

bool IsCalibreRecipe(const QString& path) {
    // As calibre picks its input plugin: the text after the name's last dot, lower-cased.
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    const QString extension = name.mid(dot + 1).toLower();
    return extension == QLatin1String("recipe") || extension == QLatin1String("downloaded_recipe");
}

void OutputNames::protectInput(const QString& absolutePath) {
    if (const auto id = m_identity ? m_identity(absolutePath) : std::nullopt) m_inputIds.insert(*id);
    else m_inputPaths.insert(QDir::cleanPath(absolutePath));
}

bool OutputNames::isInput(const QString& path) const {
    if (m_inputPaths.contains(QDir::cleanPath(path))) return true;
    const auto id = m_identity && !m_inputIds.isEmpty() ? m_identity(path) : std::nullopt;
    return id && m_inputIds.contains(*id);
}

QString OutputNames::claim(const QString& source, const QString& path, const ExistsFn& exists) {
    if (path.toUtf8().size() >= kMaxPath)
        throw Failure(Reason(ReasonCode::PathTooLong, {QString::number(kMaxPath)}), err::PathNotFound);
    QString candidate = path;
    for (int k = 2;; ++k) {
        const QString key = m_rules.caseless ? candidate.toCaseFolded() : candidate;
        if (const auto it = m_sourceOf.constFind(key); it != m_sourceOf.constEnd()) {
            if (*it == source) return candidate;
        } else if (!isInput(candidate) && (candidate == path || !exists(candidate))) {
            // The plain name may replace an earlier output, never a row's own file.
            m_sourceOf.insert(key, source);
            return candidate;
        }
        candidate = numbered(path, k);
    }
}

QString OutputNames::numbered(const QString& path, int k) const {
    const QString suffix = QStringLiteral(" (%1).pdf").arg(k);
    const QString stem = FileNamePart(path).chopped(4);  // before ".pdf"
    const qsizetype room = m_rules.longestName - suffix.toUtf8().size();
    return FolderPart(path) + (m_rules.longestName > 0 ? CutToBytes(stem, room) : stem) + suffix;
}

Reason RefusedRow(const QString& source, const QString& output, bool notAFile) {
    if (notAFile) return Reason(ReasonCode::NotAFile);
    if (IsCalibreRecipe(source)) return Reason(ReasonCode::Recipe);
    if (FileNamePart(output).toUtf8().size() > kLongestName) return Reason(ReasonCode::NameTooLong);
    return {};
}

Reason ReasonFromCalibre(const Reason& said) {
    if (said.code() != ReasonCode::Words) return said;
    // Python's struct module reading past the end of what the file holds.
    static const QRegularExpression cut(QStringLiteral(R"(^(struct\.error: )?unpack requires a buffer of \d+ bytes$)"));
    // ebook-convert's traceback ends with the input plugin's exception.
    static const QRegularExpression drm(QStringLiteral(R"(^(calibre\.ebooks\.)?DRMError\b)"));
    const QString words = said.english();
    if (cut.match(words).hasMatch()) return Reason(ReasonCode::Damaged);
    if (drm.match(words).hasMatch()) return Reason(ReasonCode::Drm);
    return said;
}

namespace {
// What a converter said: ours as it is, words on one line at a readable length.
Reason AsSaid(const Reason& said) {
    return said.code() == ReasonCode::Words ? Reason::Words(Shortened(said.english())) : said;
}
}  // namespace

Reason FailureReason(const RowOutcome& o) {
    // A converter that could not start may have said why (a worker's last line).
    if (!o.started && !o.statedReason.isEmpty()) return AsSaid(o.statedReason);
    if (!o.started || IsStartFailure(o.status)) return Reason(ReasonCode::CannotStart);
    if (!o.sourceExists) return Reason(ReasonCode::NotFound);
    if (o.status == 0) return o.outputWritten ? Reason() : Reason(ReasonCode::NoPdf);
    if (!o.statedReason.isEmpty()) return AsSaid(ReasonFromCalibre(o.statedReason));
    if (o.status == -1) return kUnexpectedStop;
    return Reason(ReasonCode::Status, {QString::number(o.status)});
}

namespace {
// '?', ':' and U+0007: each refused character as a reader can tell it.
QString CharactersShown(const QString& characters) {
    QStringList shown;
    for (const QChar c : characters)
        shown << (c.unicode() < 0x20 || !c.isPrint() ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                                                     : QStringLiteral("'%1'").arg(c));
    return shown.join(QStringLiteral(", "));
}
}  // namespace

Reason CannotWriteReason(const QString& output, const QString& failure) {
    const qsizetype colon = failure.lastIndexOf(QStringLiteral(": "));
    const QString why = colon < 0 ? failure : failure.mid(colon + 2);
    const QString folder = FolderPart(output).size() > 1 ? FolderPart(output).chopped(1) : FolderPart(output);
    const QString name = FileNamePart(output);
    // FAT and exFAT say EINVAL for a name they refuse; some FUSE file systems EPERM.
    const QString refused = RefusedCharacters(name);
    if (!refused.isEmpty() && (why == QLatin1String("Invalid argument") || why == QLatin1String("Operation not permitted")))
        return Reason(ReasonCode::NameRefused, {name, folder, CharactersShown(refused)});
    if (why == QLatin1String("File name too long"))
        return Reason(ReasonCode::NameTooLongThere, {name, folder, QString::number(name.toUtf8().size())});
    return Reason(ReasonCode::CannotWrite, {name, folder, why});
}

namespace {

// A reason cut short ends with "…": how much of a name's start ends the
// text before it (0: none worth counting).
qsizetype CutNameLength(const QString& text, const QString& name) {
    if (!text.endsWith(QChar(0x2026))) return 0;
    for (qsizetype n = name.size(); n >= 8; --n)
        if (text.chopped(1).endsWith(name.left(n))) return n;
    return 0;
}

}  // namespace

bool SaysDiskFull(const Reason& reason) {
    return reason.code() == ReasonCode::Words && reason.english().contains(QLatin1String("[Errno 28]"));
}

Reason InUsersWords(const Reason& said, const QString& temporary, const QString& output, bool outputDiskFull) {
    if (temporary.isEmpty() || said.code() != ReasonCode::Words) return said;
    const QString words = said.english();
    static const QRegularExpression systemError(QStringLiteral(R"(\[Errno \d+\] ([^:'"]+))"));
    // A full disk named without its file is the output's when the output's disk is full.
    if (outputDiskFull && SaysDiskFull(said))
        return CannotWriteReason(output, QStringLiteral(": ") + systemError.match(words).captured(1).trimmed());
    // Words come with their spaces run together.
    const QString name = FileNamePart(temporary), shortName = name.simplified();
    const QString pdf = FileNamePart(output);
    const qsizetype cut = CutNameLength(words, shortName);
    if (!words.contains(name) && !words.contains(shortName) && cut == 0) return said;
    // A system error on the PDF ("[Errno 28] No space left on device: '...'")
    // is the output folder's, said the one way.
    if (const QRegularExpressionMatch m = systemError.match(words); m.hasMatch())
        return CannotWriteReason(output, QStringLiteral(": ") + m.captured(1).trimmed());
    QString r = cut > 0 ? words.chopped(1 + cut) + pdf.simplified() + QChar(0x2026) : words;
    for (const auto& [from, to] : {std::pair{temporary, output}, std::pair{temporary.simplified(), output.simplified()},
                                   std::pair{name, pdf}, std::pair{shortName, pdf.simplified()}})
        r.replace(from, to);
    return Reason::Words(r);
}

namespace {
// The time left in the user's language (English when none is installed).
QString Tr(const char* text) { return QCoreApplication::translate("qv::RunRules", text); }
// The same for a text whose words follow the count n ("%n").
QString Tr(const char* text, int n) { return QCoreApplication::translate("qv::RunRules", text, nullptr, n); }
}  // namespace

std::optional<qint64> SecondsLeft(int booksFinished, qint64 bytesDone, qint64 bytesLeft, qint64 elapsedMs) {
    if (booksFinished < kFinishedBeforeEstimate || bytesDone <= 0 || elapsedMs <= 0) return std::nullopt;
    const double bytesPerMs = double(bytesDone) / double(elapsedMs);
    return qint64(std::llround(std::max<qint64>(bytesLeft, 0) / bytesPerMs / 1000.0));
}

QString TimeLeftText(qint64 seconds) {
    if (seconds < 60) return Tr(QT_TRANSLATE_NOOP("qv::RunRules", "less than a minute left"));
    // Whole minutes within the hour; past it, five are close enough.
    const qint64 minutes = seconds < 3600 ? (seconds + 30) / 60 : (seconds + 150) / 300 * 5;
    if (minutes < 60) return Tr(QT_TRANSLATE_N_NOOP("qv::RunRules", "about %n min left"), int(minutes));
    const qint64 hours = minutes / 60, rest = minutes % 60;
    return rest == 0 ? Tr(QT_TRANSLATE_NOOP("qv::RunRules", "about %1 h left")).arg(hours)
                     : Tr(QT_TRANSLATE_NOOP("qv::RunRules", "about %1 h %2 min left")).arg(hours).arg(rest);
}

double CreepFraction(int64_t ticksRunning, int rows) {
    if (ticksRunning < kTicksBeforeCounter || rows <= 0) return 0;
    const double share = 100.0 / rows;
    const double step = std::nearbyint(share / 10);  // the default rounding: halves to even
    const double moved = double((ticksRunning - kTicksBeforeCounter) / kTicksPerCreep) * step;
    return std::clamp(std::min(moved, share - step), 0.0, share) / share;
}

bool Stalled(int64_t msSinceProgress, int limitSeconds) {
    return limitSeconds > 0 && msSinceProgress >= int64_t(limitSeconds) * 1000;
}

Reason StallReason(int limitSeconds) {
    // Never rounded away: whole minutes, or seconds.
    if (limitSeconds >= 60 && limitSeconds % 60 == 0)
        return limitSeconds == 60 ? Reason(ReasonCode::StalledMinute)
                                  : Reason(ReasonCode::StalledMinutes, {QString::number(limitSeconds / 60)});
    return limitSeconds == 1 ? Reason(ReasonCode::StalledSecond)
                             : Reason(ReasonCode::StalledSeconds, {QString::number(limitSeconds)});
}

double BarValue(int finished, const std::vector<double>& runningFractions, int rows) {
    if (rows <= 0) return 0;
    const double running = std::accumulate(runningFractions.begin(), runningFractions.end(), 0.0);
    return std::min(100.0, (finished + running) / rows * 100.0);
}

}  // namespace qv
