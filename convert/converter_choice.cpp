/*
 * Builds the converter backend for a run. DefaultConverterFactory makes an owner-only temporary
 * folder and an environment pointing there. It then hands over a ProcessConverter at once, or
 * probes the worker launcher and, once the probe answers, hands over a WorkerConverter or falls
 * back to one process per book.
 */
#include "convert/converter_choice.h"

#include "convert/process_runner.h"
#include "convert/worker_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace qv {

QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three usual temporary-folder variables point at the run's folder.
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) env.insert(QString::fromLatin1(name), temporaryFolder);
    // What the launchers would otherwise ask `id` for, once per book.
    if (::geteuid() == 0) env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

bool ConverterNamedWithoutWorker(const QProcessEnvironment& environment) {
    // True only when QUORVANE_WORKER is empty or unset and QUORVANE_CONVERTER has a value.
    return environment.value(QStringLiteral("QUORVANE_WORKER")).isEmpty() &&
           !environment.value(QStringLiteral("QUORVANE_CONVERTER")).isEmpty();
}

ConverterFactory DefaultConverterFactory() {
    return [](const RunFolder& folder, const QStringList& options, QObject* context, ConverterReady ready) {
        const QString temporary = folder.temporaryFolder();
        // Readable, writable and searchable by the owner only.
        QDir().mkdir(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ConverterSetup setup{folder.converterProgram(), {}, options, ConverterEnvironment(temporary)};
        const QString launcher = folder.converterFolder() + QStringLiteral("/convert-worker");
        const auto perBook = [ready](ConverterSetup s) { ready(std::make_unique<ProcessConverter>(std::move(s)), false); };
        // In this case ready is called before the factory returns.
        if (ConverterNamedWithoutWorker(setup.environment) || !QFileInfo(launcher).isExecutable()) {
            perBook(std::move(setup));
            return;
        }
        // setup is copied into the callback because the probe answers after this call has
        // returned. A yes swaps in the launcher as the program and reports workers as true.
        WorkerConverter::Probe(launcher, setup.environment, context, [setup, launcher, ready, perBook](bool yes) {
            if (!yes) return perBook(setup);
            ConverterSetup workers = setup;
            workers.program = launcher;
            ready(std::make_unique<WorkerConverter>(std::move(workers)), true);
        });
    };
}

}  // namespace qv
