// Every .lit file of a folder added to the real window's list at once, its
// books read by calibre's reader in the background as the program does: the
// time until every row shows its title and author, and the memory the
// program holds for them. Optionally a picture of the window.
// usage: bench_book_facts BOOKS_DIR [WINDOW.png]
#include "app/form1.h"
#include "app/qt_seams.h"
#include "convert/run/run_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {
struct Answers : qv::Dialogs {
    qv::MsgAnswer messageBox(const QString&, const QString&, qv::MsgIcon, qv::MsgButtons) override { return qv::MsgAnswer::Ok; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
};

// A process's resident and peak memory in MB, from /proc.
std::pair<double, double> MemoryOf(qint64 pid) {
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return {0, 0};
    double rss = 0, peak = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 2 && f[0] == "VmRSS:") rss = f[1].toDouble() / 1024;
        if (f.size() >= 2 && f[0] == "VmHWM:") peak = f[1].toDouble() / 1024;
    }
    return {rss, peak};
}
}  // namespace

int main(int argc, char** argv) {
    qv::AnchorTemporaryFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_book_facts BOOKS_DIR [WINDOW.png]\n");
        return 2;
    }
    const QDir books(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    qv::QtSettingsStore settings;
    Answers dialogs;
    qv::QtShell shell;
    qv::StdRandom random;
    qv::SystemClock clock;
    qv::Form1 form(qv::FormServices{dialogs, shell, settings, random, clock, QCoreApplication::applicationDirPath(),
                                    QStringLiteral("bench@example.test"), QUrl(), [] {}, 100, nullptr, nullptr, nullptr,
                                    QDir::currentPath(), qv::CalibreReaderLaunch()});
    form.Form_Load();
    form.show();
    QStringList rows;
    for (const QString& n : books.entryList({"*.lit"}, QDir::Files, QDir::Name)) rows << books.filePath(n);
    app.processEvents();
    const double before = MemoryOf(0).first;
    qv::RowFacts& facts = *form.rowFacts();
    QElapsedTimer t;
    qint64 first = -1, addMs = 0, readerPid = 0;
    double readerRss = 0;
    QObject::connect(&facts, &qv::RowFacts::rowShown, &app, [&](quint64) {
        if (first < 0) first = t.elapsed();
        if (!readerPid && facts.readerProcessId() > 0) readerPid = facts.readerProcessId();
    });
    // A loop of its own: quitting the application would close the window, and its reader with it.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (readerPid) readerRss = std::max(readerRss, MemoryOf(readerPid).first);
        if (facts.idle()) loop.quit();
    });
    QTimer::singleShot(0, &form, [&] {
        t.start();
        form.ListView1->appendRows(rows);
        addMs = t.elapsed();
        poll.start(20);
    });
    loop.exec();
    const qint64 all = t.elapsed();
    app.processEvents();
    const auto [rss, peak] = MemoryOf(0);
    if (argc == 3) form.grab().save(QString::fromLocal8Bit(argv[2]));
    int titled = 0;
    for (int row = 1; row <= form.ListView1->rowCount(); ++row) {
        const qv::BookMeta* f = facts.factsOf(form.ListView1->rowId(row));
        titled += f && f->titled();
    }
    std::printf("%lld rows added in %.3f s; first title after %.2f s, every row read after %.2f s (%d with a title)\n",
                qlonglong(rows.size()), addMs / 1000.0, first / 1000.0, all / 1000.0, titled);
    std::printf("program memory: %.1f MB before adding, %.1f MB after (+%.1f MB), peak %.1f MB; reader process %.1f MB\n",
                before, rss, rss - before, peak, readerRss);
    return titled > 0 ? 0 : 1;
}
