// Converts every .lit file of a folder through the real batch run (offscreen),
// saving the PDFs beside them, and prints the wall time.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/progress.h"
#include "common/seams.h"
#include "convert/batch_run.h"
#include "convert/parallelism.h"
#include "convert/process_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
struct Rows : qv::JobRows {
    QStringList rows;
    void appendRow(const QString& t) override { rows << t; }
    void appendRows(const QStringList& t) override { rows << t; }
    int rowCount() const override { return int(rows.size()); }
    QString rowText(int r) const override { return rows.value(r - 1); }
    quint64 rowId(int r) const override { return quint64(r); }  // rows never change here
    bool hasRowId(quint64 id) const override { return id >= 1 && id <= quint64(rows.size()); }
    void setRowStatus(quint64, qv::RowStatus, const QString&) override {}
    void clearRowStatuses() override {}
};
struct Bar : qv::ProgressDisplay {
    QString c;
    double v = 0;
    void setCaption(const QString& x) override { c = x; }
    QString caption() const override { return c; }
    void setValue(double x) override { v = x; }
    double value() const override { return v; }
};
struct Quiet : qv::Dialogs, qv::ErrorReporter {
    QString last;
    qv::MsgAnswer messageBox(const QString& t, const QString&, qv::MsgIcon, qv::MsgButtons) override {
        last = t;
        return qv::MsgAnswer::Ok;
    }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    void ShowErrorReport(const QString& tag, int line, const QString& d) override {
        std::fprintf(stderr, "report: %s %s%d\n", qPrintable(d), qPrintable(tag), line);
    }
};
// Jiffies of all CPUs from /proc/stat: busy is everything but idle and iowait.
struct CpuTimes {
    long long busy = 0, total = 0;
};
CpuTimes ReadCpuTimes() {
    QFile f(QStringLiteral("/proc/stat"));
    CpuTimes t;
    if (!f.open(QIODevice::ReadOnly)) return t;
    const QList<QByteArray> fields = f.readLine().simplified().split(' ');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const long long v = fields[i].toLongLong();
        t.total += v;
        if (i != 4 && i != 5) t.busy += v;  // 4 idle, 5 iowait
    }
    return t;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_batch_run FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    Rows rows;
    for (const QString& n : dir.entryList({"*.lit"}, QDir::Files, QDir::Name)) rows.appendRow(dir.filePath(n));
    Bar bar;
    Quiet quiet;
    const int simultaneous = qEnvironmentVariableIntValue("QUORVANE_SIMULTANEOUS");  // 0: automatic
    qv::BatchRun run(qv::BatchContext{.rows = rows,
                                      .bar = bar,
                                      .dialogs = quiet,
                                      .reporter = quiet,
                                      .outputChoice = [] { return qv::OutputPlace{true, {}}; },
                                      .setBusy = [](bool) {},
                                      .shortTitle = [] { return QStringLiteral("Quorvane"); },
                                      .programFolder = QCoreApplication::applicationDirPath(),
                                      .simultaneous = [simultaneous] { return simultaneous; }});
    const CpuTimes before = ReadCpuTimes();
    QElapsedTimer t;
    t.start();
    QObject::connect(&run, &qv::BatchRun::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &run, &qv::BatchRun::PushButton2_Click);
    app.exec();
    const CpuTimes after = ReadCpuTimes();
    const double busy = after.total > before.total
                            ? double(after.busy - before.busy) / double(after.total - before.total) * 100.0
                            : 0.0;
    std::printf("%d files in %.2f s, %d at once, CPU busy %.0f %%: %s\n", rows.rowCount(), t.elapsed() / 1000.0,
                run.simultaneous(),
                busy, qPrintable(quiet.last.left(60)));
    // This process's own peak (the converters are separate processes).
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) std::printf("quorvane peak RSS: %s\n", line.mid(6).trimmed().constData());
    return quiet.last == QLatin1String("Done.") ? 0 : 1;
}
