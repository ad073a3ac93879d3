#pragma once
// The session's desktop services a finished run uses: a notification and the
// file manager. The window supplies the D-Bus implementation; tests a fake.
#include <QString>
#include <QStringList>

namespace qv {

class Desktop {
public:
    virtual ~Desktop() = default;
    // False when there is no session bus or no notification service on it.
    virtual bool notify(const QString& summary, const QString& body) = 0;
    // The file manager shows the files selected in their folder; false when
    // none offers it (the caller then opens the folder itself).
    virtual bool showItems(const QStringList& files) = 0;
};

// A short run is watched to its end; only a long one the user turned away from is announced.
inline constexpr qint64 kNoticeAfterMs = 30000;
bool WantsRunNotice(qint64 elapsedMs, bool windowActive, qint64 afterMs = kNoticeAfterMs);
QString RunNoticeSummary();
QString RunNoticeBody(int converted, int failed);

}  // namespace qv
