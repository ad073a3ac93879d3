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
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) env.insert(QString::fromLatin1(name), temporaryFolder);
    // What the launchers would otherwise ask `id` for, once per book.
    if (::geteuid() == 0) env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

bool UsesWorkers(const QString& launcher, const QProcessEnvironment& environment) {
    // A named stand-in worker wins; a named converter means one process per book.
    if (environment.value(QStringLiteral("QUORVANE_WORKER")).isEmpty() &&
        !environment.value(QStringLiteral("QUORVANE_CONVERTER")).isEmpty())
        return false;
    return QFileInfo(launcher).isExecutable() && WorkerConverter::Available(launcher, environment);
}

ChosenConverter ChooseConverter(const RunFolder& folder, const QStringList& options) {
    const QString temporary = folder.temporaryFolder();
    QDir().mkdir(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConverterSetup setup{folder.converterProgram(), {}, options, ConverterEnvironment(temporary)};
    if (UsesWorkers(folder.converterFolder() + QStringLiteral("/convert-worker"), setup.environment)) {
        setup.program = folder.converterFolder() + QStringLiteral("/convert-worker");
        return {std::make_unique<WorkerConverter>(std::move(setup)), true};
    }
    return {std::make_unique<ProcessConverter>(std::move(setup)), false};
}

}  // namespace qv
