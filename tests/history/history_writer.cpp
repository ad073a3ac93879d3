// Another Quorvane as far as the history can tell, for the tests: "write"
// records books as a run does; "hold" keeps the database's write lock for a
// while, as a program in the middle of a long write would, or until a line
// comes on its stdin.
#include "history/conversion_history.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <poll.h>

namespace {

// Exits with the number of books it could not record.
int Write(const QString& folder, const QString& run, int count) {
    qv::ConversionHistory history(folder);
    if (!history.usable()) return 100;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        qv::BookRecord book;
        book.run = run;
        book.source = QStringLiteral("/books/%1/%2.lit").arg(run).arg(i);
        book.sourceStamp = {1000 + i, 1'700'000'000'000'000'000 + i, 64, quint64(i)};
        book.output = QStringLiteral("/pdf/%1/%2.pdf").arg(run).arg(i);
        book.outputStamp = qv::FileStamp{2000 + i, 1'700'000'000'000'000'000 + i, 64, quint64(100000 + i)};
        book.options = {QStringLiteral("--paper-size"), QStringLiteral("a4")};
        book.outcome = qv::BookOutcome::Converted;
        book.started = book.ended = QDateTime::currentDateTime();
        if (!history.record(book)) ++failed;
    }
    return std::min(failed, 99);
}

int Hold(const QString& folder, int ms) {
    int code = 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(folder + QStringLiteral("/history.sqlite"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
            q.exec(QStringLiteral("INSERT INTO books (run, source, options, outcome) "
                                  "VALUES ('holder', '/held.lit', '[]', 'failed')"))) {
            std::puts("held");
            std::fflush(stdout);
            pollfd in{0, POLLIN, 0};
            ::poll(&in, 1, ms);
            std::puts("releasing");  // before it is: a reader sees it once the lock is free
            std::fflush(stdout);
            code = q.exec(QStringLiteral("COMMIT")) ? 0 : 2;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 5 && a[1] == QLatin1String("write")) return Write(a[2], a[3], a[4].toInt());
    if (a.size() == 4 && a[1] == QLatin1String("hold")) return Hold(a[2], a[3].toInt());
    std::fputs("usage: history_writer write FOLDER RUN COUNT | hold FOLDER MS\n", stderr);
    return 2;
}
