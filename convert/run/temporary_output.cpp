#include "convert/run/temporary_output.h"

#include "common/failure.h"
#include "common/paths.h"
#include "convert/run/run_folder.h"
#include "history/conversion_history.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv {
namespace {
const QString kMark = QStringLiteral(".quorvane-");
constexpr int kUniquePart = 6;

[[noreturn]] void ThrowErrno(const QString& what, int e) {
    throw Failure(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(e))),
                  ErrorNumberForErrno(e, err::FileNotFound));
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// The template's unique part filled in, as mkstemps would.
QString UniqueName(const QString& templateName) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = templateName;
    const qsizetype at = name.lastIndexOf(QString(kUniquePart, QLatin1Char('X')));
    for (int i = 0; i < kUniquePart; ++i) name[at + i] = QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
    return name;
}

void CopyAll(int from, int to, const QString& path) {
    for (;;) {
        const ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
        if (n == 0) return;
        if (n < 0 && errno != EINTR) ThrowErrno(QStringLiteral("Cannot write ") + path, errno);
    }
}

// A new file of our own in the folder (never through a link), named as a
// temporary output; returns its descriptor and its name in name.
int CreateInFolder(int dir, const QString& output, QString& name, const std::function<void(const QString&)>& note) {
    int e = EEXIST;
    for (int tries = 0; tries < 100 && e == EEXIST; ++tries) {
        name = UniqueName(FileNamePart(TemporaryOutputTemplate(output)));
        if (note) note(FolderPart(output) + name);
        const int fd = ::openat(dir, QFile::encodeName(name).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        e = errno;
    }
    ThrowErrno(QStringLiteral("Cannot create ") + FolderPart(output) + name, e);
}

// A group's setgid folder gives what is made in it the group (a copy made
// there gets it anyway); a file renamed in keeps its own unless given it.
// Not a member of that group: the PDF stays the user's group, as it is.
void TakeFolderGroup(int dir, int file, struct stat& st) {
    struct stat folder {};
    if (::fstat(dir, &folder) != 0 || !(folder.st_mode & S_ISGID) || folder.st_gid == st.st_gid) return;
    if (::fchown(file, uid_t(-1), folder.st_gid) == 0) ::fstat(file, &st);
}

[[noreturn]] void ThrowReplaced(const QString& output) {
    throw Failure(QStringLiteral("Cannot replace %1: The file was replaced while it was put in place").arg(output),
                  err::PermissionDenied);
}

}  // namespace

QString TemporaryOutputTemplate(const QString& output) {
    const QString tail = kMark + QString(kUniquePart, QLatin1Char('X')) + QStringLiteral(".pdf");
    QString name = QLatin1Char('.') + FileNamePart(output) + tail;
    if (name.toUtf8().size() > 255) name = tail;  // the name bound
    return FolderPart(output) + name;
}

bool IsTemporaryOutputName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^(\\..*\\.pdf)?\\.quorvane-[A-Za-z0-9]{6}\\.pdf$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form.match(name).hasMatch();
}

namespace {
// The folder with every link resolved when nobody else can change it, else empty.
QString PrivateResolvedFolder(const QString& folder) {
    const QString resolved = ResolvedFolder(folder);
    return IsSafeFolderChain(BaseFolderFactsOf(resolved).chain, ::getuid()) ? resolved : QString();
}
}  // namespace

bool OthersCanChange(const QString& folder) { return PrivateResolvedFolder(folder).isEmpty(); }

TemporaryOutput CreateTemporaryOutput(const QString& output, const QString& runFolder) {
    // The path as judged, not as given: a link in a shared folder on the way
    // (shared/out -> ~/pdfs) could be pointed elsewhere while the book converts.
    if (const QString folder = PrivateResolvedFolder(FolderPart(output)); !folder.isEmpty()) {
        const QString place = (folder == QStringLiteral("/") ? folder : folder + kSep) + FileNamePart(output);
        return {CreateUniqueFile(TemporaryOutputTemplate(place), 4), false, place};  // 4: ".pdf" follows the unique part
    }
    // Said as early as beside the output: a folder that takes no new file fails the book before it converts.
    DeleteFileQuietly(CreateUniqueFile(TemporaryOutputTemplate(output), 4));
    return {CreateUniqueFile(TemporaryOutputTemplate(runFolder + kSep + FileNamePart(output)), 4), true, output};
}

std::optional<FileStamp> WrittenStamp(const QString& temporary) {
    const Fd f(::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return StampOfStat(st);
}

FileStamp PlaceBeside(const QString& temporary, const QString& place) {
    const Fd written(::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (written.fd < 0) ThrowErrno(QStringLiteral("Cannot read ") + temporary, errno);
    ReplaceFile(temporary, place);
    struct stat st {};
    if (::fstat(written.fd, &st) != 0) ThrowErrno(QStringLiteral("Cannot read ") + place, errno);
    return StampOfStat(st);  // the rename moved its change time
}

FileStamp PlaceApart(const QString& temporary, const QString& output,
                     const std::function<void(const QString&)>& noteTemporary) {
    const QByteArray from = QFile::encodeName(temporary), name = QFile::encodeName(FileNamePart(output));
    const Fd source(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat written {};
    if (source.fd < 0 || ::fstat(source.fd, &written) != 0) ThrowErrno(QStringLiteral("Cannot read ") + temporary, errno);
    const Fd dir(::open(QFile::encodeName(FolderPart(output)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) ThrowErrno(QStringLiteral("Cannot open ") + FolderPart(output), errno);
    TakeFolderGroup(dir.fd, source.fd, written);
    // One file system: the file we wrote moves in as it is.
    if (::renameat(AT_FDCWD, from.constData(), dir.fd, name.constData()) == 0) {
        ::fstat(source.fd, &written);  // the change time the rename gave it
        return StampOfStat(written);
    }
    if (errno != EXDEV) ThrowErrno(QStringLiteral("Cannot replace ") + output, errno);
    QString copyName;
    Fd copy(CreateInFolder(dir.fd, output, copyName, noteTemporary));
    const QByteArray copyNative = QFile::encodeName(copyName);
    struct stat placed {}, there {};
    const auto stillOurs = [&](const QByteArray& entry) {
        return ::fstatat(dir.fd, entry.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(there, placed);
    };
    try {
        if (::fstat(copy.fd, &placed) != 0) ThrowErrno(QStringLiteral("Cannot create ") + output, errno);
        CopyAll(source.fd, copy.fd, output);
        if (::fstat(copy.fd, &placed) != 0) ThrowErrno(QStringLiteral("Cannot write ") + output, errno);
        const int closing = std::exchange(copy.fd, -1);
        if (::close(closing) != 0) ThrowErrno(QStringLiteral("Cannot write ") + output, errno);  // a late ENOSPC
        // Someone may have put a link or a file of theirs in its place: that never goes over the output.
        if (!stillOurs(copyNative)) ThrowReplaced(output);
        if (::renameat(dir.fd, copyNative.constData(), dir.fd, name.constData()) != 0)
            ThrowErrno(QStringLiteral("Cannot replace ") + output, errno);
    } catch (...) {
        if (stillOurs(copyNative)) ::unlinkat(dir.fd, copyNative.constData(), 0);
        throw;
    }
    // A swap between the check and the rename put something else in the output's place.
    if (!stillOurs(name)) ThrowReplaced(output);
    return StampOfStat(there);  // as it lies there, renamed
}

}  // namespace qv
