#include "common/desktop.h"

#include <QCoreApplication>

namespace qv {

bool WantsRunNotice(qint64 elapsedMs, bool windowActive, qint64 afterMs) { return elapsedMs > afterMs && !windowActive; }

QString RunNoticeSummary() { return QCoreApplication::translate("qv::Desktop", "Quorvane: conversion finished"); }

QString RunNoticeBody(int converted, int failed) {
    return QCoreApplication::translate("qv::Desktop", "%1 converted, %2 failed").arg(converted).arg(failed);
}

}  // namespace qv
