#include "convert/backends/converter.h"

namespace qv {

Converter::Converter(QObject* parent) : QObject(parent) { qRegisterMetaType<qv::ConversionEnd>(); }

}  // namespace qv
