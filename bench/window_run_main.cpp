// Converts every .lit file of a folder through the real window (offscreen):
// the same engine as the headless command, driven by the window's presenter,
// with its row marks, bar and captions. Prints the wall time.
// usage: bench_window_run BOOKS_DIR OUTPUT_DIR
#include "app/form1.h"
#include "app/qt_seams.h"
#include "common/settings.h"
#include "convert/run/run_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {
struct Answers : qv::Dialogs {
    QString last;
    qv::MsgAnswer messageBox(const QString& text, const QString&, qv::MsgIcon, qv::MsgButtons) override {
        last = text;
        return qv::MsgAnswer::Ok;
    }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
};
}  // namespace

int main(int argc, char** argv) {
    qv::AnchorTemporaryFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_window_run BOOKS_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QDir books(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    qv::QtSettingsStore settings;  // the user's choices, as the window reads them; the run writes none
    Answers dialogs;
    qv::QtShell shell;
    qv::StdRandom random;
    qv::SystemClock clock;
    qv::Form1 form(qv::FormServices{dialogs, shell, settings, random, clock, QCoreApplication::applicationDirPath(),
                                    QStringLiteral("bench@example.test"), QUrl(), [] {}});
    form.show();
    // The output choice set on the controls without saving it: the run reads the controls.
    const QSignalBlocker quiet1(form.Text1), quiet2(form.Option1);
    form.Option1->setChecked(true);
    form.Text1->setText(out + QLatin1Char('/'));
    QStringList rows;
    for (const QString& n : books.entryList({"*.lit"}, QDir::Files, QDir::Name)) rows << books.filePath(n);
    form.ListView1->appendRows(rows);
    QElapsedTimer t;
    QObject::connect(&form.batchRun(), &qv::BatchRun::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &form, [&] {
        t.start();
        form.PushButton2_Click();
    });
    app.exec();
    const auto& result = form.batchRun().lastResult();
    std::printf("%lld files in %.2f s through the window, %d at once, %d renderers each: %s\n", qlonglong(rows.size()),
                t.elapsed() / 1000.0, form.batchRun().simultaneous(), result ? result->renderers : 0,
                qPrintable(dialogs.last.left(60)));
    return result && result->allConverted() ? 0 : 1;
}
