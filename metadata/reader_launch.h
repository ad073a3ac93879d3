#pragma once
// How the book reader is started: calibre's interpreter (calibre-debug)
// running the reader's script, which the program carries, with calibre's
// settings in a folder of the reader's own.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qv {

struct ReaderLaunch {
    QString program;  // empty: there is no reader to start
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The first calibre-debug on PATH, else calibre's own /opt/calibre; empty when there is none.
QString FindCalibreDebug();
// calibre-debug with the reader's script given on its command line: nothing
// is unpacked, and calibre's start-up loads no plug-ins. Empty program when
// calibre is not installed.
ReaderLaunch CalibreReaderLaunch();

}  // namespace qv
