#pragma once
// Which backend converts a run's books, and the environment they run in.
#include "convert/converter.h"
#include "convert/run_folder.h"

#include <functional>
#include <memory>

namespace qv {

// The converters' own temporary files go inside the run folder, so that Stop
// and the end of the run remove them with it.
QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder);

// A named converter (QUORVANE_CONVERTER) without a named worker
// (QUORVANE_WORKER) means one process per book, whatever a probe would say.
bool ConverterNamedWithoutWorker(const QProcessEnvironment& environment);

// Picks and builds the backend for a deployed run folder; calls ready once,
// from the event loop, and never waits inside the call. Whatever it starts
// to decide belongs to context: deleting context abandons the choice, and
// ready is then never called.
using ConverterReady = std::function<void(std::unique_ptr<Converter>, bool workers)>;
using ConverterFactory = std::function<void(const RunFolder& folder, const QStringList& options, QObject* context,
                                            ConverterReady ready)>;

// Warm workers when the worker launcher's probe answers yes, else one
// converter process per book.
ConverterFactory DefaultConverterFactory();

}  // namespace qv
