#pragma once
// Which backend converts a run's books, and the environment they run in.
#include "convert/converter.h"
#include "convert/run_folder.h"

#include <memory>

namespace qv {

// The converters' own temporary files go inside the run folder, so that Stop
// and the end of the run remove them with it.
QProcessEnvironment ConverterEnvironment(const QString& temporaryFolder);

// Warm workers unless a converter is named (QUORVANE_CONVERTER) without a
// worker (QUORVANE_WORKER), or no worker can start here.
bool UsesWorkers(const QString& launcher, const QProcessEnvironment& environment);

struct ChosenConverter {
    std::unique_ptr<Converter> converter;
    bool workers = false;  // warm workers rather than one process per book
};
// The backend for a deployed run folder.
ChosenConverter ChooseConverter(const RunFolder& folder, const QStringList& options);

}  // namespace qv
