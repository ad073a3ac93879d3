#include "common/desktop.h"

namespace qv {

bool WantsRunNotice(qint64 elapsedMs, bool windowActive, qint64 afterMs) { return elapsedMs > afterMs && !windowActive; }

QString RunNoticeSummary() { return QStringLiteral("Quorvane: conversion finished"); }

QString RunNoticeBody(int converted, int failed) {
    return QStringLiteral("%1 converted, %2 failed").arg(converted).arg(failed);
}

}  // namespace qv
