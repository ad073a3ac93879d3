#pragma once
// One rule of life for every backend: calibre says nothing while it renders a
// long HTML file, so a book whose converter's process tree used processor
// time since it was last looked at is alive. A stopped or blocked converter
// uses none and is not.
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qv {

// How often to look, for a stall limit in seconds (0: none): often enough
// that a working book is heard several times within the limit, never more
// than every quarter second nor less than every ten seconds.
int LivenessIntervalMs(int stallLimitSeconds);
inline constexpr int kDefaultLivenessIntervalMs = 10000;

class TreeLiveness : public QObject {
    Q_OBJECT
public:
    // The books converting now, each with its converter's process group (0: not known yet).
    using Books = std::function<std::vector<std::pair<quint64, qint64>>()>;
    TreeLiveness(Books books, std::function<void(quint64)> alive, QObject* parent = nullptr);
    void setInterval(int ms) { m_timer.setInterval(ms); }
    // Starts looking, when it is not already; it stops by itself once no book converts.
    void wake();

private:
    void look();

    Books m_books;
    std::function<void(quint64)> m_alive;
    std::map<quint64, qint64> m_ticks;  // each book's tree's processor time when last looked at
    QTimer m_timer;
};

}  // namespace qv
