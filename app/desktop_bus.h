#pragma once
// The desktop services over D-Bus: org.freedesktop.Notifications and the
// file manager's org.freedesktop.FileManager1.
#include "common/desktop.h"

#include <QDBusConnection>

namespace qv {

class DBusDesktop : public Desktop {
public:
    // Tests pass a connection to a private bus.
    explicit DBusDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus());
    // Sent without waiting for the notification service's answer.
    bool notify(const QString& summary, const QString& body) override;
    // Waits for the file manager's answer, a few seconds at most.
    bool showItems(const QStringList& files) override;

private:
    bool offered(const QString& service);

    QDBusConnection m_bus;
};

}  // namespace qv
