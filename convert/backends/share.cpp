#include "convert/backends/share.h"

#include <algorithm>

namespace qv {

namespace {
// The user's number, or the automatic one within the memory; never more than
// the rows, never less than 1.
int WithinLimits(int setting, int automatic, int rows, qint64 availableBytes, qint64 bytesEach) {
    int n = setting > 0 ? setting : automatic;
    if (setting <= 0 && availableBytes > 0) n = int(std::min<qint64>(n, availableBytes / bytesEach));
    return std::max(1, std::min(n, rows));
}
}  // namespace

int SimultaneousConversions(int setting, int cores, int rows, qint64 availableBytes) {
    return WithinLimits(setting, 2 * std::max(cores, 1), rows, availableBytes, kMemoryPerConverter);
}

ConverterShare ShareOfWorkers(int setting, int cores, int rows, qint64 availableBytes) {
    cores = std::max(cores, 1);
    const int workers = WithinLimits(setting, cores, rows, availableBytes, kMemoryPerWorker);
    return {workers, std::max(1, cores / workers)};
}

}  // namespace qv
