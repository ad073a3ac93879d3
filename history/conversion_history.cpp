#include "history/conversion_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

std::atomic<int> g_connections{0};

// A reader in WAL mode waits for no writer; this only covers another program opening the file at that moment.
constexpr int kGlanceMs = 1000;
// The writer asks for the lock in steps this long, so that closing can cut its wait short.
constexpr int kLockStepMs = 100;
constexpr int kBusy = 5;  // SQLITE_BUSY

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

// Columns added since, without a new version: an earlier Quorvane still reads
// and writes the file, leaving them empty.
const QStringList kAddedColumns = {QStringLiteral("source_ctime_ns"), QStringLiteral("output_ctime_ns")};

const QString kInsert = QStringLiteral(
    "INSERT INTO books (run, source, source_size, source_mtime_ns, source_device, source_inode,"
    " output, output_size, output_mtime_ns, output_device, output_inode, options, outcome, reason, log,"
    " started, ended, source_ctime_ns, output_ctime_ns) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Rows kept before the change times were have none.
QString LastConvertedQuery(bool changeTimes) {
    return QStringLiteral("SELECT source_size, source_mtime_ns, source_device, source_inode, %1,"
                          " output, output_size, output_mtime_ns, output_device, output_inode, %2,"
                          " options, outcome, ended"
                          " FROM books WHERE source = ? AND options = ? AND outcome = ? ORDER BY id DESC")
        .arg(changeTimes ? kAddedColumns[0] : QStringLiteral("NULL"),
             changeTimes ? kAddedColumns[1] : QStringLiteral("NULL"));
}

int Code(const QSqlError& error) { return error.nativeErrorCode().toInt() & 0xff; }

FileFacts FactsOf(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return {};
    const bool regular = ::stat(p.constData(), &st) == 0 && S_ISREG(st.st_mode);
    return {true, regular, ::access(p.constData(), R_OK) == 0, ::access(p.constData(), W_OK) == 0};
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

QStringList Columns(QSqlQuery& q) {
    QStringList names;
    if (q.exec(QStringLiteral("PRAGMA table_info(books)")))
        while (q.next()) names << q.value(1).toString();
    q.finish();
    return names;
}

bool LaidOut(QSqlQuery& q) {
    const QStringList columns = Columns(q);
    return LayoutVersion(q) == ConversionHistory::kLayoutVersion &&
           std::all_of(kAddedColumns.begin(), kAddedColumns.end(), [&](const QString& c) { return columns.contains(c); });
}

// Inside a write transaction; false for a later Quorvane's layout.
bool BringUpToDate(QSqlQuery& q) {
    const int now = LayoutVersion(q);
    bool ok = now >= 0 && now <= ConversionHistory::kLayoutVersion;
    for (int v = std::max(now, 0); ok && v < ConversionHistory::kLayoutVersion; ++v)
        for (const QString& statement : LayoutSteps()[size_t(v)]) ok = ok && q.exec(statement);
    const QStringList have = ok ? Columns(q) : QStringList();
    for (const QString& column : kAddedColumns)
        if (ok && !have.contains(column))
            ok = q.exec(QStringLiteral("ALTER TABLE books ADD COLUMN %1 INTEGER").arg(column));
    return ok && (now == ConversionHistory::kLayoutVersion ||
                  q.exec(QStringLiteral("PRAGMA user_version = %1").arg(ConversionHistory::kLayoutVersion)));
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
    q.addBindValue(b.sourceStamp.ctimeNs ? QVariant(b.sourceStamp.ctimeNs) : QVariant());
    q.addBindValue(b.outputStamp && b.outputStamp->ctimeNs ? QVariant(b.outputStamp->ctimeNs) : QVariant());
}

// size, mtime, device, inode, ctime (none: 0)
std::optional<FileStamp> StampAt(const QSqlQuery& q, int first) {
    if (q.isNull(first)) return std::nullopt;
    return FileStamp{q.value(first).toLongLong(), q.value(first + 1).toLongLong(),
                     quint64(q.value(first + 2).toLongLong()), quint64(q.value(first + 3).toLongLong()),
                     q.isNull(first + 4) ? 0 : q.value(first + 4).toLongLong()};
}

// A row of LastConvertedQuery().
BookRecord LastFromRow(const QSqlQuery& q) {
    BookRecord last;
    last.sourceStamp = StampAt(q, 0).value_or(FileStamp{});
    last.output = q.value(5).toString();
    last.outputStamp = StampAt(q, 6);
    last.options = OptionsFromText(q.value(11).toString());
    last.outcome = OutcomeFromText(q.value(12).toString()).value_or(BookOutcome::Failed);
    last.ended = QDateTime::fromString(q.value(13).toString(), Qt::ISODateWithMs);
    return last;
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return StampOfStat(st);
}

FileStamp StampOfStat(const struct stat& st) {
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     quint64(st.st_dev), quint64(st.st_ino),
                     qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

QString HistoryFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Quorvane");
}

// Writes the books handed to it, in order, on a thread with a connection of its own.
class ConversionHistory::Writer {
public:
    explicit Writer(const QString& file) : m_file(file), m_thread([this] { run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::future<bool> add(const BookRecord& book) {
        std::promise<bool> done;
        std::future<bool> outcome = done.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_books.emplace_back(book, std::move(done));
        }
        m_wake.notify_all();
        return outcome;
    }

private:
    void run();
    bool write(const QSqlDatabase& db, const BookRecord& book);
    bool begin(QSqlQuery& q);

    const QString m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<BookRecord, std::promise<bool>>> m_books;
    std::atomic<bool> m_closing{false};
    bool m_lockedOut = false;  // gave up on a lock held too long
    bool m_laidOut = false;
    std::thread m_thread;  // last: it starts once the rest is there
};

void ConversionHistory::Writer::run() {
    const QString name = QStringLiteral("qv-history-writer-%1").arg(++g_connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockStepMs));
        const bool open = db.open();
        if (open) {
            QSqlQuery q(db);
            // NORMAL: a power cut may lose the last records, which only means converting those books again.
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_closing || !m_books.empty(); });
            if (m_books.empty()) break;
            auto book = std::move(m_books.front());
            m_books.pop_front();
            lock.unlock();
            book.second.set_value(open && write(db, book.first));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// IMMEDIATE takes the write lock at once; another program's is waited for in steps.
bool ConversionHistory::Writer::begin(QSqlQuery& q) {
    QElapsedTimer waited, closing;
    waited.start();
    while (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (Code(q.lastError()) != kBusy) return false;
        if (m_closing && !closing.isValid()) closing.start();
        if (waited.elapsed() >= kBusyTimeoutMs || (closing.isValid() && closing.elapsed() >= kClosingPatienceMs)) {
            m_lockedOut = true;
            return false;
        }
    }
    return true;
}

bool ConversionHistory::Writer::write(const QSqlDatabase& db, const BookRecord& book) {
    if (m_lockedOut) return false;
    QSqlQuery q(db);
    if (!begin(q)) return false;
    // The opening may have left the layout to this thread (the file was locked then).
    bool ok = (m_laidOut || BringUpToDate(q)) && q.prepare(kInsert);
    m_laidOut = m_laidOut || ok;
    if (ok) {
        BindRecord(q, book);
        ok = q.exec() && q.exec(QStringLiteral("COMMIT"));
    }
    if (!ok) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return ok;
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
    m_writable = opening == Opening::Ready;
    if (!m_usable) Connection(m_connection).close();
}

ConversionHistory::~ConversionHistory() {
    m_writer.reset();
    Connection(m_connection).close();
    QSqlDatabase::removeDatabase(m_connection);
}

ConversionHistory::Opening ConversionHistory::judged(const QSqlError& error, const FileFacts& facts) {
    return JudgeOpenError(error.nativeErrorCode().toInt(), facts) == OpenFault::Broken ? Opening::Broken
                                                                                          : Opening::Unavailable;
}

// A file this user may only read is read as it is; one that cannot be opened
// to write (a full disk, no room for its journal's index) is read if it can be.
ConversionHistory::Opening ConversionHistory::open(const FileFacts& facts) {
    if (!facts.present || !facts.readable || facts.writable) {
        const Opening opening = openToWrite(facts);
        if (opening != Opening::Unavailable) return opening;
    }
    Connection(m_connection).close();
    return openToRead() ? Opening::Readable : Opening::Unavailable;
}

ConversionHistory::Opening ConversionHistory::openToWrite(const FileFacts& facts) {
    QSqlDatabase db = Connection(m_connection);
    db.setDatabaseName(m_file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kGlanceMs));
    if (!db.open()) return judged(db.lastError(), facts);
    QSqlQuery q(db);
    const int before = LayoutVersion(q);
    if (before < 0) return judged(q.lastError(), facts);
    if (before > kLayoutVersion) return Opening::Later;  // a later Quorvane's: left alone
    // A file another program is setting up: the writer's thread asks for WAL again.
    const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || Code(q.lastError()) == kBusy;
    if (!wal || !q.exec(QStringLiteral("PRAGMA quick_check"))) return judged(q.lastError(), facts);
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) return Opening::Broken;
    q.finish();
    return layOut(facts);
}

// Read-only; without room for the journal's index, only a file that no one
// is writing (its journal empty) can be read, as it stands.
bool ConversionHistory::openToRead() {
    if (openReadOnly(QStringLiteral("mode=ro"))) return true;
    const QFileInfo journal(m_file + QStringLiteral("-wal"));
    return (!journal.exists() || journal.size() == 0) && openReadOnly(QStringLiteral("mode=ro&immutable=1"));
}

bool ConversionHistory::openReadOnly(const QString& uriOptions) {
    QSqlDatabase db = Connection(m_connection);
    db.close();
    db.setDatabaseName(QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded) + QLatin1Char('?') + uriOptions);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kGlanceMs));
    if (!db.open()) return false;
    QSqlQuery q(db);
    const int version = LayoutVersion(q);
    // An empty file (version 0) has nothing to tell.
    const bool ok = version >= 1 && version <= kLayoutVersion && q.exec(QStringLiteral("PRAGMA quick_check")) &&
                    q.next() && q.value(0).toString() == QLatin1String("ok");
    q.finish();
    if (!ok) db.close();
    return ok;
}

// Brings the layout up to date when it is not, without waiting: a locked file
// leaves it to the first record, on the writer's thread.
ConversionHistory::Opening ConversionHistory::layOut(const FileFacts& facts) {
    QSqlDatabase db = Connection(m_connection);
    QSqlQuery q(db);
    if (LaidOut(q)) return Opening::Ready;
    q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE")) && BringUpToDate(q) && q.exec(QStringLiteral("COMMIT"));
    const QSqlError error = q.lastError();
    if (!ok) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kGlanceMs));
    if (ok || Code(error) == kBusy) return Opening::Ready;
    const Opening opening = judged(error, facts);
    // A full disk or a read-only folder: what is there can still be read.
    return opening == Opening::Unavailable ? Opening::Readable : opening;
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

void ConversionHistory::recordLater(const BookRecord& book) {
    if (!m_writable) return;
    if (!m_writer) m_writer = std::make_unique<Writer>(m_file);
    m_writer->add(book);
}

bool ConversionHistory::record(const BookRecord& book) {
    if (!m_writable) return false;
    if (!m_writer) m_writer = std::make_unique<Writer>(m_file);
    return m_writer->add(book).get();
}

std::vector<bool> ConversionHistory::convertedBefore(const QStringList& sources, const QStringList& options,
                                                     const QStringList& outputFolders, QStringList* pdfs) {
    std::vector<bool> answers(size_t(sources.size()), false);
    if (pdfs) *pdfs = QStringList(sources.size(), QString());
    if (!m_usable) return answers;
    QSqlQuery q(Connection(m_connection));
    q.setForwardOnly(true);
    if (!q.prepare(LastConvertedQuery(Columns(q).contains(kAddedColumns[0])))) return answers;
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
