#include "convert/converter_choice.h"

#include "convert/process_runner.h"

#include <QDir>
#include <QFile>

namespace qv {

QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) env.insert(QString::fromLatin1(name), temporaryFolder);
    return env;
}

std::unique_ptr<Converter> ChooseConverter(const RunFolder& folder, const QStringList& options) {
    const QString temporary = folder.path() + QStringLiteral("/tmp");
    QDir().mkdir(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConverterSetup setup{folder.converterProgram(), {}, options, ConverterEnvironment(temporary)};
    return std::make_unique<ProcessConverter>(std::move(setup));
}

}  // namespace qv
