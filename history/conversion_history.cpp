#include "history/conversion_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <array>
#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

std::atomic<int> g_connections{0};

// Entry n brings the layout from version n to n + 1; a later layout adds one.
const std::array<QStringList, ConversionHistory::kLayoutVersion>& LayoutSteps() {
    static const std::array<QStringList, ConversionHistory::kLayoutVersion> steps = {
        QStringList{QStringLiteral("CREATE TABLE books (id INTEGER PRIMARY KEY, run TEXT,"
                                   " source TEXT NOT NULL, source_size INTEGER, source_mtime_ns INTEGER,"
                                   " source_device INTEGER, source_inode INTEGER,"
                                   " output TEXT, output_size INTEGER, output_mtime_ns INTEGER,"
                                   " output_device INTEGER, output_inode INTEGER,"
                                   " options TEXT NOT NULL, outcome TEXT NOT NULL, reason TEXT, log TEXT,"
                                   " started TEXT, ended TEXT)"),
                    QStringLiteral("CREATE INDEX books_source_options ON books (source, options)")},
    };
    return steps;
}

const QString kInsert = QStringLiteral(
    "INSERT INTO books (run, source, source_size, source_mtime_ns, source_device, source_inode,"
    " output, output_size, output_mtime_ns, output_device, output_inode, options, outcome, reason, log,"
    " started, ended) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString kLastConverted = QStringLiteral(
    "SELECT source_size, source_mtime_ns, source_device, source_inode,"
    " output, output_size, output_mtime_ns, output_device, output_inode, options, outcome"
    " FROM books WHERE source = ? AND options = ? AND outcome = ? ORDER BY id DESC");

FileFacts FactsOf(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return {};
    const bool regular = ::stat(p.constData(), &st) == 0 && S_ISREG(st.st_mode);
    return {true, regular, ::access(p.constData(), R_OK | W_OK) == 0};
}

bool Rename(const QString& from, const QString& to) {
    std::error_code e;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), e);
    return !e;
}

// Failures show when the database is opened there.
void MakeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QSqlDatabase Connection(const QString& name) { return QSqlDatabase::database(name, false); }

int LayoutVersion(QSqlQuery& q) {
    const int v = q.exec(QStringLiteral("PRAGMA user_version")) && q.next() ? q.value(0).toInt() : -1;
    q.finish();
    return v;
}

QVariant TimeValue(const QDateTime& t) {
    return t.isValid() ? QVariant(t.toUTC().toString(Qt::ISODateWithMs)) : QVariant();
}

void BindStamp(QSqlQuery& q, const std::optional<FileStamp>& s) {
    const auto value = [&](qint64 v) { return s ? QVariant(v) : QVariant(); };
    q.addBindValue(value(s ? s->size : 0));
    q.addBindValue(value(s ? s->mtimeNs : 0));
    q.addBindValue(value(s ? qint64(s->device) : 0));
    q.addBindValue(value(s ? qint64(s->inode) : 0));
}

void BindRecord(QSqlQuery& q, const BookRecord& b) {
    q.addBindValue(b.run);
    q.addBindValue(b.source);
    BindStamp(q, b.sourceStamp);
    q.addBindValue(b.output);
    BindStamp(q, b.outputStamp);
    q.addBindValue(OptionsText(b.options));
    q.addBindValue(OutcomeText(b.outcome));
    q.addBindValue(b.reason);
    q.addBindValue(b.log);
    q.addBindValue(TimeValue(b.started));
    q.addBindValue(TimeValue(b.ended));
}

std::optional<FileStamp> StampAt(const QSqlQuery& q, int first) {
    if (q.isNull(first)) return std::nullopt;
    return FileStamp{q.value(first).toLongLong(), q.value(first + 1).toLongLong(),
                     quint64(q.value(first + 2).toLongLong()), quint64(q.value(first + 3).toLongLong())};
}

// A row of kLastConverted.
BookRecord LastFromRow(const QSqlQuery& q) {
    BookRecord last;
    last.sourceStamp = StampAt(q, 0).value_or(FileStamp{});
    last.output = q.value(4).toString();
    last.outputStamp = StampAt(q, 5);
    last.options = OptionsFromText(q.value(9).toString());
    last.outcome = OutcomeFromText(q.value(10).toString()).value_or(BookOutcome::Failed);
    return last;
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     quint64(st.st_dev), quint64(st.st_ino)};
}

QString HistoryFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Quorvane");
}

ConversionHistory::ConversionHistory(const QString& folder)
    : m_connection(QStringLiteral("qv-history-%1").arg(++g_connections)),
      m_file(folder + QStringLiteral("/history.sqlite")) {
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (folder.isEmpty()) return;  // no data folder: never "/history.sqlite"
    MakeFolder(folder);
    Opening opening = open(FactsOf(m_file));
    if (opening == Opening::Broken) {
        Connection(m_connection).close();
        const QString aside = setAside();
        if (!aside.isEmpty()) {
            m_notice = QCoreApplication::translate("qv::History",
                                                   "The conversion history could not be read; it was moved to %1 and "
                                                   "a new one was started.")
                           .arg(QDir::toNativeSeparators(aside));
            opening = open(FileFacts{});
        }
    }
    m_usable = opening == Opening::Ready || opening == Opening::Readable;
    if (!m_usable) Connection(m_connection).close();
}

ConversionHistory::~ConversionHistory() {
    Connection(m_connection).close();
    QSqlDatabase::removeDatabase(m_connection);
}

ConversionHistory::Opening ConversionHistory::judged(const QSqlError& error, const FileFacts& facts) {
    return JudgeOpenError(error.nativeErrorCode().toInt(), facts) == OpenFault::Broken ? Opening::Broken
                                                                                          : Opening::Unavailable;
}

ConversionHistory::Opening ConversionHistory::open(const FileFacts& facts) {
    QSqlDatabase db = Connection(m_connection);
    db.setDatabaseName(m_file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) return judged(db.lastError(), facts);
    QSqlQuery q(db);
    const int before = LayoutVersion(q);
    if (before < 0) return judged(q.lastError(), facts);
    if (before > kLayoutVersion) return Opening::Unavailable;  // a later Quorvane's: left alone
    // NORMAL: a power cut may lose the last records, which only means converting those books again.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !q.exec(QStringLiteral("PRAGMA quick_check")))
        return judged(q.lastError(), facts);
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) return Opening::Broken;
    q.finish();
    return layOut(before, facts);
}

// Brings the layout up to date in one write transaction. It always writes (the
// version at least), so a file this user cannot write shows here.
ConversionHistory::Opening ConversionHistory::layOut(int before, const FileFacts& facts) {
    QSqlDatabase db = Connection(m_connection);
    QSqlQuery q(db);
    bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const int now = ok ? LayoutVersion(q) : -1;
    ok = ok && now >= 0 && now <= kLayoutVersion;
    for (int v = std::max(now, 0); ok && v < kLayoutVersion; ++v)
        for (const QString& statement : LayoutSteps()[size_t(v)]) ok = ok && q.exec(statement);
    ok = ok && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kLayoutVersion)) &&
         q.exec(QStringLiteral("COMMIT"));
    if (ok) return Opening::Ready;
    const QSqlError error = q.lastError();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    const Opening opening = judged(error, facts);
    // Locked for too long or a full disk: what is there can still be read.
    return opening == Opening::Unavailable && before == kLayoutVersion ? Opening::Readable : opening;
}

QString ConversionHistory::setAside() {
    const QDateTime now = QDateTime::currentDateTime();
    for (int attempt = 1; attempt <= 20; ++attempt) {
        const QString aside = BrokenName(m_file, now, attempt);
        if (FactsOf(aside).present) continue;
        if (!Rename(m_file, aside)) return {};
        // Its journal goes with it: a new database must never take up an old one's WAL.
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            if (FactsOf(m_file + suffix).present && !Rename(m_file + suffix, aside + suffix))
                QFile::remove(m_file + suffix);
        return aside;
    }
    return {};
}

bool ConversionHistory::record(const BookRecord& book) {
    if (!m_usable || m_lockedOut) return false;
    QSqlDatabase db = Connection(m_connection);
    QSqlQuery q(db);
    // IMMEDIATE takes the write lock at once, waiting out another program's for the busy timeout.
    const bool locked = !q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (locked && q.lastError().nativeErrorCode() == QLatin1String("5")) {  // SQLITE_BUSY
        m_lockedOut = true;
        return false;
    }
    bool ok = !locked && q.prepare(kInsert);
    if (ok) {
        BindRecord(q, book);
        ok = q.exec() && q.exec(QStringLiteral("COMMIT"));
    }
    if (!ok) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return ok;
}

std::vector<bool> ConversionHistory::convertedBefore(const QStringList& sources, const QStringList& options,
                                                     const QStringList& outputFolders, QStringList* pdfs) {
    std::vector<bool> answers(size_t(sources.size()), false);
    if (pdfs) *pdfs = QStringList(sources.size(), QString());
    if (!m_usable) return answers;
    QSqlQuery q(Connection(m_connection));
    q.setForwardOnly(true);
    if (!q.prepare(kLastConverted)) return answers;
    const QString optionsText = OptionsText(options);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        q.bindValue(0, sources[i]);
        q.bindValue(1, optionsText);
        q.bindValue(2, OutcomeText(BookOutcome::Converted));
        if (!q.exec()) continue;
        // The newest conversion into this run's folder: one into another folder since says nothing of it.
        const QString folder = i < outputFolders.size() ? outputFolders[i] : QString();
        std::optional<BookRecord> last;
        while (!last && q.next())
            if (const BookRecord row = LastFromRow(q); folder.isEmpty() || InFolder(row.output, folder)) last = row;
        q.finish();
        if (!last) continue;
        answers[size_t(i)] = ConvertedBefore(*last, StampOf(sources[i]), StampOf(last->output), options, folder);
        if (answers[size_t(i)] && pdfs) (*pdfs)[i] = last->output;
    }
    return answers;
}

}  // namespace qv
