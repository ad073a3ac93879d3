// A real program process for the signal tests: the real window, run and quit
// signals as the program wires them, converting the books named on its
// command line beside their sources. Messages go to standard output.
#include "app/form1.h"
#include "app/qt_seams.h"
#include "common/quit_signals.h"
#include "common/settings.h"
#include "convert/run/run_folder.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// Dialogs for a windowless process. Each message is printed and flushed at once, so the parent
// test can read it while this process still runs. Every other dialog returns empty, as if
// cancelled.
struct PrintingDialogs : qv::Dialogs {
    qv::MsgAnswer messageBox(const QString& text, const QString&, qv::MsgIcon, qv::MsgButtons) override {
        std::printf("message: %s\n", qPrintable(text));
        std::fflush(stdout);
        return qv::MsgAnswer::Ok;
    }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
};
}  // namespace

int main(int argc, char** argv) {
    qv::AnchorTemporaryFolders();
    // The platform plugin is chosen when QApplication is built, so this must be set before it.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::QtSettingsStore settings;
    PrintingDialogs dialogs;
    qv::QtShell shell;
    qv::StdRandom random;
    qv::SystemClock clock;
    // The end-of-program callback prints "ended" and leaves through _Exit(0), which skips static
    // destructors and atexit handlers. The signal tests look for exactly this output and a zero
    // exit code.
    qv::Form1 form(qv::FormServices{dialogs, shell, settings, random, clock, QCoreApplication::applicationDirPath(),
                                    QStringLiteral("help@example.test"), QUrl(), [] {
                                        std::printf("ended\n");
                                        std::fflush(nullptr);
                                        std::_Exit(0);
                                    }});
    // Any quit signal goes to the form's quitOnSignal, which has to stop the run before the
    // program ends.
    qv::QuitSignals quitSignals([&form](int) { form.quitOnSignal(); });
    // Option2 saves each result beside its source book.
    form.Option2->setChecked(true);
    for (int i = 1; i < argc; ++i) form.ListView1->appendRow(QString::fromLocal8Bit(argv[i]));
    // The event loop ends when the batch finishes, so exec() returns.
    QObject::connect(&form.batchRun(), &qv::BatchRun::finished, &app, &QCoreApplication::quit);
    // The zero-delay timer starts converting only once the event loop is running.
    QTimer::singleShot(0, &form, &qv::Form1::PushButton2_Click);
    return app.exec();
}
