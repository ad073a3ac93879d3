#pragma once
// What a run asks of the conversion history before it starts: which rows
// were converted before and have not changed since.
#include "convert/run/engine.h"

namespace qv {

class ConversionHistory;

// The folder a row's PDF goes to in this plan (absolute).
QString OutputFolderOf(const QString& absoluteSource, const OutputPlace& place);
// Marks the rows the history knows as converted before, with the plan's
// options and naming choice, into the plan's folders; returns how many.
int MarkConvertedBefore(RunPlan& plan, ConversionHistory& history);

}  // namespace qv
