/*
 * The base converter registers ConversionEnd for queued signals, and shares by default as one
 * process per book, sized by the machine's cores and available memory.
 */
#include "convert/backends/converter.h"

#include "convert/backends/proc_files.h"

#include <QThread>

namespace qv {

Converter::Converter(QObject* parent) : QObject(parent) { qRegisterMetaType<qv::ConversionEnd>(); }

ConverterShare Converter::share(int setting, int rows) { return PerBookShare(setting, rows); }

ConverterShare PerBookShare(int setting, int rows) {
    return {SimultaneousConversions(setting, QThread::idealThreadCount(), rows, AvailableMemoryBytes()), 0};
}

}  // namespace qv
