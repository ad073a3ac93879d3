#pragma once
// Which backend converts a run's books, and the environment they run in.
#include "convert/backends/converter.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace qv {

// Where a deployed run's converter lives.
struct ConverterPlace {
    QString perBook;          // the launcher of one converter per book
    QString workerLauncher;   // the launcher of a warm worker
    QString temporaryFolder;  // the converters' own temporary files (exists)
    QString runLog;           // where what concerns the whole run is noted (may be empty: nowhere)
};

// The converters' own temporary files go inside the run folder (TMPDIR, TEMP,
// TMP), so that Stop and the end of the run remove them with it. As root,
// calibre's renderer needs its sandbox off: decided here, for both launchers.
QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder);
// The environment entry that names a run's temporary folder, as
// /proc/PID/environ shows it: what finds a killed run's converters.
QByteArray TemporaryFolderEntry(const QString& temporaryFolder);

// A named converter (QUORVANE_CONVERTER) without a named worker
// (QUORVANE_WORKER) means one process per book, whatever a probe would say.
bool ConverterNamedWithoutWorker(const QProcessEnvironment& environment);

// What a choice under way owns (the worker probe's process): deleting it
// ends them at once, and the choice is abandoned.
class ChoiceContext : public QObject {
public:
    ~ChoiceContext() override;
};

// Picks and builds the backend for a deployed run; calls ready once, from
// the event loop, and never waits inside the call. Whatever it starts to
// decide belongs to context: deleting context abandons the choice, and
// ready is then never called.
using ConverterReady = std::function<void(std::unique_ptr<Converter>)>;
using ConverterFactory = std::function<void(const ConverterPlace& place, const QStringList& options,
                                            QObject* context, ConverterReady ready)>;

// Warm workers, else one converter process per book (FallbackConverter),
// when the worker launcher's probe answers yes; else one converter process
// per book.
ConverterFactory DefaultConverterFactory();

}  // namespace qv
