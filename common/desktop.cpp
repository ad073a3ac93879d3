#include "common/desktop.h"

#include <QCoreApplication>

namespace qv {

bool WantsRunNotice(qint64 elapsedMs, bool windowActive, qint64 afterMs) { return elapsedMs > afterMs && !windowActive; }

QString RunNoticeSummary() { return QCoreApplication::translate("qv::Desktop", "Quorvane: conversion finished"); }

QString RunNoticeBody(int converted, int failed) {
    // Each count with its own word, so each language can say one and many its way.
    return QCoreApplication::translate("qv::Desktop", "%1, %2")
        .arg(QCoreApplication::translate("qv::Desktop", "%n converted", nullptr, converted),
             QCoreApplication::translate("qv::Desktop", "%n failed", nullptr, failed));
}

}  // namespace qv
