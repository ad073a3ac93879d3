// Converts every .lit file of a folder through the conversion engine, headless,
// saving the PDFs beside them, and prints the wall time.
#include "common/guard.h"
#include "common/settings.h"
#include "convert/run/converter_options.h"
#include "convert/run/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
// Error reports go to stderr with their tag and line, so the headless run shows no dialog.
struct Reports : qv::ErrorReporter {
    void ShowErrorReport(const QString& tag, int line, const qv::Reason& reason) override {
        std::fprintf(stderr, "report: %s %s%d\n", qPrintable(reason.english()), qPrintable(tag), line);
    }
};
// Jiffies of all CPUs from /proc/stat: busy is everything but idle and iowait.
struct CpuTimes {
    long long busy = 0, total = 0;
};
// Sums the first /proc/stat line, the all-CPU one, skipping field 0, its label. If the file cannot
// be opened, both totals stay 0.
CpuTimes ReadCpuTimes() {
    QFile f(QStringLiteral("/proc/stat"));
    CpuTimes t;
    if (!f.open(QIODevice::ReadOnly)) return t;
    // simplified() collapses the double space after "cpu", so split(' ') yields no empty fields
    // and the field indexes hold.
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
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_batch_run FOLDER\n");
        return 2;
    }
    // An absolute folder keeps the row sources and the PDFs beside them independent of the working
    // directory.
    const QDir dir(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    qv::RunPlan plan;
    for (const QString& n : dir.entryList({"*.lit"}, QDir::Files, QDir::Name))
        plan.rows.push_back({quint64(plan.rows.size() + 1), dir.absoluteFilePath(n)});
    plan.place = qv::OutputPlace{true, {}};
    qv::QtSettingsStore settings;  // read only: the options the window would pass
    plan.options = qv::ConverterOptions(settings);
    // An unset or non-numeric value reads as 0.
    plan.simultaneous = qEnvironmentVariableIntValue("QUORVANE_SIMULTANEOUS");  // 0: automatic
    plan.programFolder = QCoreApplication::applicationDirPath();
    Reports reports;
    qv::ConversionEngine run(reports);
    qv::RunResult result;
    // Keeps the engine's result and leaves the event loop once the run has finished.
    QObject::connect(&run, &qv::ConversionEngine::finished, [&](const qv::RunResult& r) {
        result = r;
        QCoreApplication::quit();
    });
    // The CPU counters are sampled around the whole run; their deltas give the busy share below.
    const CpuTimes before = ReadCpuTimes();
    QElapsedTimer t;
    t.start();
    // QUORVANE_BENCH_TIMELINE=1: when each row began and ended, on stderr.
    if (qEnvironmentVariableIntValue("QUORVANE_BENCH_TIMELINE")) {
        QObject::connect(&run, &qv::ConversionEngine::rowStarted, [&](quint64 id) {
            std::fprintf(stderr, "%7.2f began %s\n", t.elapsed() / 1000.0,
                         qPrintable(QFileInfo(plan.rows[id - 1].source).fileName()));
        });
        QObject::connect(&run, &qv::ConversionEngine::rowEnded, [&](const qv::RowResult& r) {
            std::fprintf(stderr, "%7.2f ended %s\n", t.elapsed() / 1000.0,
                         qPrintable(QFileInfo(r.source).fileName()));
        });
    }
    // Starting from the event loop ensures the finished signal and its quit() arrive only after
    // app.exec() is running.
    QTimer::singleShot(0, &run, [&] { run.start(plan); });
    app.exec();
    const CpuTimes after = ReadCpuTimes();
    // The busy share of the elapsed jiffies: 300 busy of 400 total gives 75 %. With no elapsed
    // jiffies, or /proc unreadable, it is 0.
    const double busy = after.total > before.total
                            ? double(after.busy - before.busy) / double(after.total - before.total) * 100.0
                            : 0.0;
    std::printf("%d files in %.2f s, %d at once, %d renderers each, CPU busy %.0f %%: %d converted, %d failed\n",
                int(result.rows.size()), t.elapsed() / 1000.0, result.simultaneous, result.renderers, busy,
                result.converted, result.failed);
    // This process's own peak (the converters are separate processes).
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) std::printf("quorvane peak RSS: %s\n", line.mid(6).trimmed().constData());
    // The exit status is 0 only when allConverted() holds, and 1 otherwise.
    return result.allConverted() ? 0 : 1;
}
