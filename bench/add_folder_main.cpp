// The add-folder command over a folder tree through the real code: the
// extension prompt and folder picker are scripted, the rows go into the real
// job list widget (offscreen). Prints the row count and the wall time.
#include "app/job_list.h"
#include "common/guard.h"
#include "common/seams.h"
#include "common/settings.h"
#include "intake/add_commands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
struct Scripted : qv::Dialogs, qv::ErrorReporter, qv::SettingsStore {
    QString folder, extension;
    qv::MsgAnswer messageBox(const QString& t, const QString&, qv::MsgIcon, qv::MsgButtons) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
        return qv::MsgAnswer::Ok;
    }
    QString browseForFolder(const QString&, const QString&) override { return folder; }
    QString inputBox(const QString&, const QString&, const QString&) override { return extension; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    void ShowErrorReport(const QString& tag, int line, const qv::Reason& reason) override {
        std::fprintf(stderr, "report: %s %s%d\n", qPrintable(reason.english()), qPrintable(tag), line);
    }
    QString read(const QString&, const QString& def) override { return def; }
    void write(const QString&, const QString&) override {}
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_add_folder FOLDER [EXTENSION]\n");
        return 2;
    }
    Scripted s;
    s.folder = QString::fromLocal8Bit(argv[1]);
    s.extension = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("lit");
    qv::JobList list(nullptr);
    list.show();
    qv::IntakeContext c{s, s, s, list, [](bool) {}, [] { return QStringLiteral("Quorvane"); }};
    QElapsedTimer t;
    t.start();
    qv::AddFolderCommand(c);
    std::printf("%d rows in %.3f s\n", list.rowCount(), t.elapsed() / 1000.0);
    return 0;
}
