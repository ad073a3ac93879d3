/*
 * Every look asks m_books for the converting books, sums each book's process tree processor time,
 * and reports through m_alive each book whose sum rose.
 */
#include "convert/backends/liveness.h"

#include "convert/backends/proc_files.h"

#include <algorithm>

namespace qv {

int LivenessIntervalMs(int stallLimitSeconds) {
    if (stallLimitSeconds <= 0) return kDefaultLivenessIntervalMs;
    // A 20 s limit gives 5000 ms; 1 s gives 250; 60 s would give 15000 but is capped at 10000.
    return int(std::clamp<qint64>(qint64(stallLimitSeconds) * 1000 / 4, 250, kDefaultLivenessIntervalMs));
}

TreeLiveness::TreeLiveness(Books books, std::function<void(quint64)> alive, QObject* parent)
    : QObject(parent), m_books(std::move(books)), m_alive(std::move(alive)) {
    m_timer.setInterval(kDefaultLivenessIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TreeLiveness::look);
}

void TreeLiveness::wake() {
    // Restarting an active timer would push its next look back, so an active one is left alone.
    if (!m_timer.isActive()) m_timer.start();
}

void TreeLiveness::look() {
    const auto books = m_books();
    if (books.empty()) {
        m_ticks.clear();
        return m_timer.stop();
    }
    std::map<quint64, qint64> now;
    std::vector<quint64> living;
    for (const auto& [id, group] : books) {
        // A book whose group is not known yet is skipped and left out of now, so its first real
        // look starts from 0.
        if (group <= 0) continue;
        const qint64 ticks = ProcessTreeCpuTicks(group);
        const auto before = m_ticks.find(id);
        // The highest sum seen is kept, so a drop (from 500 to 300 when a helper leaves the tree)
        // and a climb back to 400 are not counted as work.
        now[id] = std::max(ticks, before == m_ticks.end() ? 0 : before->second);
        // On a book's first look its baseline is 0, so any processor time at all counts as alive.
        if (ticks > (before == m_ticks.end() ? 0 : before->second)) living.push_back(id);
    }
    m_ticks = std::move(now);  // books that ended are forgotten
    // Told last: a listener may start or end books.
    for (const quint64 id : living) m_alive(id);
}

}  // namespace qv
