/*
 * Builds the environment the converters run in, and the default factory that picks warm workers or
 * one process per book. The factory goes straight to per-book processes when the environment names
 * a converter but no worker, or when the worker launcher is not executable. Otherwise it starts an
 * asynchronous probe owned by context and calls ready from the probe's answer.
 */
#include "convert/backends/backend_choice.h"

#include "convert/backends/converter_process.h"
#include "convert/backends/fallback_converter.h"
#include "convert/backends/process_backend.h"
#include "convert/backends/worker_backend.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace qv {

QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three names point at the run's temporary folder.
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) env.insert(QString::fromLatin1(name), temporaryFolder);
    // calibre's renderer refuses to start as root with its sandbox on.
    if (::geteuid() == 0) env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

QByteArray TemporaryFolderEntry(const QString& temporaryFolder) {
    // Encoded as the file system encodes the path, so it matches the bytes a process's environment
    // shows.
    return "TMPDIR=" + QFile::encodeName(temporaryFolder);
}

bool ConverterNamedWithoutWorker(const QProcessEnvironment& environment) {
    return environment.value(QStringLiteral("QUORVANE_WORKER")).isEmpty() &&
           !environment.value(QStringLiteral("QUORVANE_CONVERTER")).isEmpty();
}

// Ends the probe's process before the QObject destructor deletes the children.
ChoiceContext::~ChoiceContext() { EndChildProcesses(*this); }

ConverterFactory DefaultConverterFactory() {
    return [](const ConverterPlace& place, const QStringList& options, QObject* context, ConverterReady ready) {
        ConverterSetup setup{place.perBook, {}, options, ConverterEnvironment(place.temporaryFolder), place.runLog};
        const auto perBook = [ready](ConverterSetup s) { ready(std::make_unique<ProcessConverter>(std::move(s))); };
        if (ConverterNamedWithoutWorker(setup.environment) || !QFileInfo(place.workerLauncher).isExecutable()) {
            perBook(std::move(setup));
            return;
        }
        const QString launcher = place.workerLauncher;
        // Everything is captured by value, because the factory returns before the probe answers.
        WorkerConverter::Probe(launcher, setup.environment, context, [setup, launcher, ready, perBook](bool yes) {
            if (!yes) return perBook(setup);
            ConverterSetup workers = setup;
            workers.program = launcher;
            // The worker setup differs only in its program; the fallback keeps the original setup
            // for per-book conversion.
            ready(std::make_unique<FallbackConverter>(std::make_unique<WorkerConverter>(std::move(workers)), setup));
        });
    };
}

}  // namespace qv
