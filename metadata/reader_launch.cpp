#include "metadata/reader_launch.h"

#include "common/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv {

QString FindCalibreDebug() { return CalibreProgram(QStringLiteral("calibre-debug")); }

ReaderLaunch CalibreReaderLaunch() {
    ReaderLaunch launch;
    launch.program = FindCalibreDebug();
    QFile script(QStringLiteral(":/quorvane/quorvane_meta.py"));
    if (launch.program.isEmpty() || !script.open(QIODevice::ReadOnly)) return {};
    // exec with a module's globals of its own: functions of the script see each other.
    const QByteArray bootstrap = "import base64;exec(compile(base64.b64decode('" + script.readAll().toBase64() +
                                 "'),'quorvane_meta.py','exec'),{'__name__':'__main__'})";
    launch.arguments = {QStringLiteral("--run-without-debug"), QStringLiteral("-c"), QString::fromLatin1(bootstrap)};
    return launch;
}

}  // namespace qv
