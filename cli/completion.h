#pragma once
// The bash completion of the headless command, made from its option table:
// the options, the values of those that take one of a set, folders for
// --output, and files and folders for PATH.
#include <QString>

namespace qv {

QString BashCompletion();

}  // namespace qv
