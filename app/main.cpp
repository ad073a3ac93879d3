// Quorvane: converts LIT e-books to PDF in batches.
#include "app/desktop_bus.h"
#include "app/form1.h"
#include "app/log_window.h"
#include "app/qt_seams.h"
#include "common/quit_signals.h"
#include "build_config.h"
#include "cli/headless.h"
#include "common/settings.h"
#include "convert/run/run_folder.h"
#include "translations/translations.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    qv::OpenClosedStandardStreams();
    // Before anything can change the working folder: a relative TEMP means the folder we were started in.
    qv::AnchorTemporaryFolders();
    const QString startFolder = QDir::currentPath();  // runs move the working folder to the program's
    if (qv::WantsHeadless(argc, argv)) return qv::RunHeadless(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "quorvane: no display found; run it on a desktop, or without one: xvfb-run %s\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    qv::InstallTranslations(app);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    qv::QtSettingsStore settings;
    qv::QtDialogs dialogs;
    qv::QtShell shell;
    qv::StdRandom random;
    qv::SystemClock clock;
    qv::QtLogViewer logViewer;
    qv::DBusDesktop desktop;
    qv::Form1 form(qv::FormServices{
        dialogs, shell, settings, random, clock, QCoreApplication::applicationDirPath(),
        QStringLiteral(QUORVANE_SUPPORT_ADDRESS), QUrl(QStringLiteral(QUORVANE_HOME_PAGE)),
        [] {
            // Settings are synced on every write; a running conversion was stopped before this.
            std::fflush(nullptr);
            std::_Exit(0);
        },
        100, nullptr, &logViewer, &desktop, startFolder, qv::CalibreReaderLaunch()});
    dialogs.setOwner(&form);
    logViewer.setOwner(&form);
    qv::QuitSignals quitSignals([&form](int) { form.quitOnSignal(); });
    form.Form_Load();
    form.show();
    return app.exec();
}
