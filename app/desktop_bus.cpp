#include "app/desktop_bus.h"

#include <QDBusMessage>
#include <QUrl>
#include <QVariantMap>

namespace qv {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
// The bus itself answers at once; a bus that does not must not freeze the window.
constexpr int kBusAnswerMs = 1000;
// A file manager started for the call (Nautilus is not running otherwise) takes a moment.
constexpr int kShowItemsMs = 5000;
// The installed desktop entry is quorvane.desktop and its icon "quorvane".
const QString kDesktopEntry = QStringLiteral("quorvane");

QDBusMessage AskBus(const QString& method) {
    return QDBusMessage::createMethodCall(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus, method);
}

bool Answered(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

}  // namespace

DBusDesktop::DBusDesktop(const QDBusConnection& bus) : m_bus(bus) {}

// Owned now, or one the bus starts on the first call (most notification
// daemons and file managers are started that way).
bool DBusDesktop::offered(const QString& service) {
    if (!m_bus.isConnected()) return false;
    QDBusMessage owner = AskBus(QStringLiteral("NameHasOwner"));
    owner << service;
    const QDBusMessage owned = m_bus.call(owner, QDBus::Block, kBusAnswerMs);
    if (Answered(owned) && owned.arguments().value(0).toBool()) return true;
    const QDBusMessage startable = m_bus.call(AskBus(QStringLiteral("ListActivatableNames")), QDBus::Block, kBusAnswerMs);
    return Answered(startable) && startable.arguments().value(0).toStringList().contains(service);
}

bool DBusDesktop::notify(const QString& summary, const QString& body) {
    if (!offered(kNotifications)) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, QStringLiteral("/org/freedesktop/Notifications"),
                                                       kNotifications, QStringLiteral("Notify"));
    call << QStringLiteral("Quorvane") << uint(0) << kDesktopEntry << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), kDesktopEntry}} << qint32(-1);
    return m_bus.send(call);
}

bool DBusDesktop::showItems(const QStringList& files) {
    if (files.isEmpty() || !m_bus.isConnected()) return false;
    QStringList uris;
    for (const QString& file : files) uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kFileManager, QStringLiteral("ShowItems"));
    call << uris << QString();
    // Nobody to answer (not owned, not startable) is an error from the bus at once.
    return Answered(m_bus.call(call, QDBus::Block, kShowItemsMs));
}

}  // namespace qv
