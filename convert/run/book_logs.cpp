#include "convert/run/book_logs.h"

#include "common/one_line.h"
#include "convert/run/look_support.h"
#include "convert/run/looks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <unistd.h>

namespace qv {
namespace {

const QString kLockName = QStringLiteral(".running");
constexpr int kLongestLogName = 120;  // bytes of the book's name part

qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

constexpr qint64 kLogEnds = 16 * 1024;  // the heading and the last line fit, with any PDF path

bool ReadsConverted(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(kLogEnds);
    if (f.size() > kLogEnds && !f.seek(f.size() - kLogEnds)) return false;
    return LogSaysConverted(head, f.size() > kLogEnds ? f.read(kLogEnds) : head);
}

// The converted books' logs of a run that ended without closing, and its folder once empty.
void RemoveConvertedLogs(const QDir& base, const QString& run) {
    QDirIterator it(base.filePath(run), {QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks);
    while (it.hasNext())
        if (const QString log = it.next(); ReadsConverted(log)) QFile::remove(log);
}

// The constants of the calibre the launcher runs, its links resolved.
QString CalibreConstantsFile() {
    const QString program = EbookConvertProgram();
    if (program.isEmpty()) return {};
    const QString prefix = QFileInfo(QFileInfo(program).canonicalFilePath()).dir().absolutePath();
    for (const QString& candidate : {prefix + QStringLiteral("/../lib/calibre/calibre/constants.py"),
                                     prefix + QStringLiteral("/lib/calibre/calibre/constants.py")})
        if (QFileInfo::exists(candidate)) return candidate;
    return {};
}

}  // namespace

QString LogsFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Quorvane/logs");
}

QStringList RunsToPrune(const std::vector<LoggedRun>& newestFirst, int keepRuns, qint64 keepBytes) {
    QStringList prune;
    qint64 total = 0;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        total += newestFirst[i].bytes;
        const bool within = int(i) < keepRuns && total <= keepBytes;
        if (i > 0 && !within) prune << newestFirst[i].name;
    }
    return prune;
}

QString LogFileName(int row, const QString& source) {
    QString name = QFileInfo(source).fileName();
    name.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral("_"));
    while (name.toUtf8().size() > kLongestLogName) name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    return QStringLiteral("%1 %2.log").arg(row, 4, 10, QLatin1Char('0')).arg(name);
}

QString LogHeader(const LogHeading& h) {
    QStringList lines;
    lines << QStringLiteral("Quorvane conversion log");
    // A name's line ends and escapes would break the heading or the terminal showing it.
    lines << QStringLiteral("Book: ") + OneLine(h.source);
    lines << QStringLiteral("PDF: ") + OneLine(h.output);
    lines << QStringLiteral("Converter: ") + OneLine(h.converter);
    // The look as the options give it: they are what calibre was told, retries included.
    if (const std::optional<LookChoice> look = LookOfOptions(h.options))
        lines << QStringLiteral("Look: ") +
                     LookSummary(look->id, look->changes, LengthUnit::Millimetre, Wording::English);
    lines << QStringLiteral("Options: ") + OneLine(h.options.join(QLatin1Char(' ')));
    lines << QStringLiteral("Started: ") + h.started.toString(Qt::ISODate);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

bool LogSaysConverted(const QByteArray& head, const QByteArray& tail) {
    static const QByteArray first = "Quorvane conversion log\n", pdfLine = "\nPDF: ";
    if (!head.startsWith(first)) return false;
    // A name's line ends are escaped in the heading, so the first such line is the PDF's.
    const qsizetype at = head.indexOf(pdfLine);
    const qsizetype end = at < 0 ? -1 : head.indexOf('\n', at + pdfLine.size());
    if (end < 0) return false;
    const QByteArray pdf = head.mid(at + pdfLine.size(), end - at - pdfLine.size());
    return !pdf.isEmpty() && tail.endsWith("\nConverted: " + pdf + '\n');
}

QString CalibreVersionFrom(const QByteArray& constants) {
    static const QRegularExpression version(QStringLiteral("^numeric_version\\s*=\\s*\\((\\d+),\\s*(\\d+),\\s*(\\d+)\\)"),
                                            QRegularExpression::MultilineOption);
    const auto m = version.match(QString::fromUtf8(constants));
    return m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(3) : QString();
}

QString ConverterVersion() {
    // A converter named in the environment is what every book gets.
    const QString named = qEnvironmentVariable("QUORVANE_CONVERTER");
    if (!named.isEmpty()) return named + QStringLiteral(" (QUORVANE_CONVERTER)");
    static const QString version = [] {
        QFile f(CalibreConstantsFile());
        const QString v = f.open(QIODevice::ReadOnly) ? CalibreVersionFrom(f.read(1 << 16)) : QString();
        return v.isEmpty() ? QStringLiteral("calibre (version unknown)") : QStringLiteral("calibre ") + v;
    }();
    return version;
}

RunLogs::RunLogs() = default;
RunLogs::~RunLogs() = default;

bool RunLogs::open(const QDateTime& now) {
    const QString base = LogsFolder();
    const bool made = !QFileInfo::exists(base);
    if (!QDir().mkpath(base)) return false;
    // Book names are private; a folder the user set up stays as they set it.
    if (made) QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral("-%1").arg(::getpid());
    // Its own mode, whatever the folder above lets others see.
    if (!QDir(base).mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return false;
    m_folder = base + QLatin1Char('/') + name;
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + kLockName);
    m_lock->setStaleLockTime(0);  // a run may take days
    m_lock->tryLock(0);
    return true;
}

QString RunLogs::begin(int row, const QString& source) {
    if (m_folder.isEmpty()) return {};
    const QString path = m_folder + QLatin1Char('/') + LogFileName(row, source);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ? path : QString();
}

void RunLogs::finish(const QString& log, const LogHeading& heading, const QString& end) {
    QFile in(log);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray body = in.readAll();
    in.close();
    QSaveFile out(log);  // whole or not at all: a full disk leaves the converter's log as it was
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(LogHeader(heading).toUtf8());
    out.write(body);
    if (!body.isEmpty() && !body.endsWith('\n')) out.write("\n");
    out.write((QStringLiteral("\n") + OneLine(end) + QLatin1Char('\n')).toUtf8());
    out.commit();
}

QString RunLogs::runLog() const {
    return m_folder.isEmpty() ? QString() : m_folder + QStringLiteral("/run.log");
}

void RunLogs::close(const QStringList& remove, bool keepConverted) {
    if (m_folder.isEmpty()) return;
    for (const QString& log : remove) QFile::remove(log);
    m_lock.reset();  // unlocks and removes the lock file
    const QString ours = QFileInfo(m_folder).fileName();
    QDir(QFileInfo(m_folder).path()).rmdir(ours);  // only when empty
    m_folder.clear();
    const QDir base(LogsFolder());
    QStringList others = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
    others.removeOne(ours);
    // A run another program is still writing holds its lock.
    const auto idle = [&](const QString& name) {
        QLockFile running(base.filePath(name) + QLatin1Char('/') + kLockName);
        running.setStaleLockTime(0);  // stale only when its program is gone
        if (!running.tryLock(0)) return false;
        running.unlock();
        return true;
    };
    // Killed: its lock file is still there (a run that closed removed it, and
    // kept what it kept on purpose).
    const auto killed = [&](const QString& name) {
        return QFileInfo::exists(base.filePath(name) + QLatin1Char('/') + kLockName) && idle(name);
    };
    for (const QString& name : others)
        if (!keepConverted && killed(name)) {
            RemoveConvertedLogs(base, name);
            base.rmdir(name);  // only when empty
        }
    // This run is the newest whatever its name says (a clock set back names it older).
    std::vector<LoggedRun> runs;
    if (base.exists(ours)) runs.push_back({ours, FolderBytes(base.filePath(ours))});
    for (const QString& name : others)
        if (base.exists(name)) runs.push_back({name, FolderBytes(base.filePath(name))});
    for (const QString& name : RunsToPrune(runs))
        if (idle(name)) QDir(base.filePath(name)).removeRecursively();
}

}  // namespace qv
