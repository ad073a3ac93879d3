// The end-of-run notice's decisions, then the D-Bus desktop against a private
// dbus-daemon with stand-in notification and file manager services.
#include "app/desktop_bus.h"
#include "common/desktop.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <atomic>
#include <vector>

namespace qv {
namespace {

// The cases pin the threshold from both sides: 29900 ms and exactly 30000 ms give no notice, 31000
// ms gives one, and an active window suppresses it at every length.
TEST(RunNotice, OnlyAfterALongRunWhileTheWindowIsNotActive) {
    struct Case {
        qint64 elapsedMs;
        bool windowActive;
        bool wanted;
    };
    const Case cases[] = {
        {29900, false, false}, {30000, false, false}, {31000, false, true},
        {29900, true, false},  {30000, true, false},  {31000, true, false},
    };
    // The streamed values name the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(WantsRunNotice(c.elapsedMs, c.windowActive), c.wanted) << c.elapsedMs << " ms, active " << c.windowActive;
}

// The body is always "N converted, M failed" with no singular form, so 1 and 0 read "1 converted,
// 0 failed".
TEST(RunNotice, Texts) {
    EXPECT_EQ(RunNoticeSummary(), QStringLiteral("Quorvane: conversion finished"));
    struct Case {
        int converted;
        int failed;
        const char* body;
    };
    const Case cases[] = {
        {0, 0, "0 converted, 0 failed"},
        {1, 0, "1 converted, 0 failed"},
        {0, 1, "0 converted, 1 failed"},
        {12, 3, "12 converted, 3 failed"},
        {1234, 2, "1234 converted, 2 failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunNoticeBody(c.converted, c.failed), QString::fromUtf8(c.body));
}

// A dbus-daemon of the test's own: its configuration names no service folders
// of the system, so the bus offers only what the test puts there.
class PrivateBus {
public:
    // Writes a session-type bus configuration into its temporary folder, listening on a unix
    // socket in that same folder, then starts dbus-daemon on it and takes the first line it prints
    // as the address. Every way this can go wrong leaves address empty, which each test asserts
    // against.
    explicit PrivateBus(const QString& serviceDir = QString()) {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        // An unusable temporary folder or configuration file returns before any daemon starts,
        // with address still empty.
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly)) return;
        // %1 is the socket folder and %2 is either nothing or one servicedir element. A servicedir
        // lets the bus start the services whose files are in that folder.
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>%2"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_dir.path(), serviceDir.isEmpty() ? QString()
                                                               : QStringLiteral("<servicedir>%1</servicedir>").arg(serviceDir))
                       .toUtf8());
        // Closing flushes the file before the daemon reads it.
        file.close();
        // --nofork keeps the daemon as this QProcess's own child, so the destructor can stop it.
        // --print-address writes the bus address to standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Reads until a whole line is available. If nothing arrives for 10 s, the loop ends and
        // readLine gives an empty or partial address.
        while (m_daemon.waitForReadyRead(10000) && !m_daemon.canReadLine()) {
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Asks the daemon to end, and kills it if it has not ended within 5 s.
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
    QString address;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

// Looks the daemon up on the executable search path, so that tests without it are skipped rather
// than failed.
bool HaveDaemon() { return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(); }

// One named connection, closed again at the end of the test.
struct Connection {
    // Each connection gets a new name (qv-test-1, qv-test-2, ...). connectToBus hands back an
    // existing connection of the same name, so the service side and the client side would
    // otherwise share one.
    explicit Connection(const QString& address)
        : name(QStringLiteral("qv-test-%1").arg(++count)), bus(QDBusConnection::connectToBus(address, name)) {}
    // Dropping the named connection means nothing carries over to the next test's bus.
    ~Connection() { QDBusConnection::disconnectFromBus(name); }

    // A plain counter, only ever touched from the test's thread where connections are made.
    static inline int count = 0;
    QString name;
    QDBusConnection bus;
};

// One call as the fake service saw it: the message header fields, then the arguments in order.
struct Received {
    QString path;
    QString interface;
    QString member;
    QString signature;
    QVariantList args;
};

// Stands in for the notification service and the file manager, in a thread of
// its own so that a blocking call from the test's thread is answered.
class FakeServices : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // Returns a copy taken under the lock, so the test reads a snapshot while the service thread
    // may still append.
    std::vector<Received> received() {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    // Released once per recorded call, so the test can wait for a call that its own side did not
    // wait for.
    QSemaphore arrived;
    // Set from the test's thread and read in the service thread, hence atomic.
    std::atomic<bool> failShowItems{false};

public slots:
    // These parameter types make the exported signature susssasa{sv}i, which the notify test
    // checks. The returned 1 serves as the notification id.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        record({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return 1;
    }
    void ShowItems(const QStringList& uris, const QString& startupId) {
        // The caller gets an error reply, but the call is still recorded, which is why the refusal
        // test expects two entries.
        if (failShowItems) sendErrorReply(QDBusError::Failed, QStringLiteral("no window"));
        record({uris, startupId});
    }

private:
    void record(const QVariantList& args) {
        {
            QMutexLocker lock(&m_mutex);
            // message() is the incoming call being served, taken from QDBusContext.
            m_received.push_back({message().path(), message().interface(), message().member(), message().signature(), args});
        }
        // Released after the lock is let go, so a woken test can read the list at once.
        arrived.release();
    }
    QMutex m_mutex;
    std::vector<Received> m_received;
};

// Owns a connection of its own on the private bus, claims the given service names on it, and
// exports the same FakeServices object under both the notification path and the file manager path.
class ServiceHost {
public:
    ServiceHost(const QString& address, const QStringList& names) : m_connection(address) {
        // The move happens before any registration, so incoming calls are handled in m_thread and
        // a blocking call from the test's thread can still be answered.
        services.moveToThread(&m_thread);
        m_thread.start();
        QDBusConnection& bus = m_connection.bus;
        // The steps are chained with &&, so the first failure stops the rest and leaves ready
        // false.
        ready = bus.isConnected();
        for (const QString& name : names) ready = ready && bus.registerService(name);
        ready = ready && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                            QStringLiteral("org.freedesktop.Notifications"), &services,
                                            QDBusConnection::ExportAllSlots);
        ready = ready && bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                            QStringLiteral("org.freedesktop.FileManager1"), &services,
                                            QDBusConnection::ExportAllSlots);
    }
    // Objects come off the bus before the thread is stopped and joined.
    ~ServiceHost() {
        m_connection.bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_connection.bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        m_thread.quit();
        m_thread.wait();
    }
    FakeServices services;
    bool ready = false;

private:
    Connection m_connection;
    QThread m_thread;
};

TEST(DBusDesktop, NotifiesWithTheTextsAndTheDesktopEntry) {
    if (!HaveDaemon()) GTEST_SKIP() << "needs dbus-daemon";
    PrivateBus daemon;
    ASSERT_FALSE(daemon.address.isEmpty());
    ServiceHost host(daemon.address, {QStringLiteral("org.freedesktop.Notifications")});
    ASSERT_TRUE(host.ready);
    Connection client(daemon.address);
    // The desktop is built on the client connection, which is separate from the one serving the
    // calls.
    DBusDesktop desktop(client.bus);

    EXPECT_TRUE(desktop.notify(QStringLiteral("Quorvane: conversion finished"), QStringLiteral("3 converted, 1 failed")));

    // Waits up to 10 s for the call to be recorded, so the test does not depend on whether notify
    // waited for the reply.
    ASSERT_TRUE(host.services.arrived.tryAcquire(1, 10000));
    const std::vector<Received> got = host.services.received();
    ASSERT_EQ(got.size(), 1u);
    const Received& r = got[0];
    EXPECT_EQ(r.path, QStringLiteral("/org/freedesktop/Notifications"));
    EXPECT_EQ(r.interface, QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(r.member, QStringLiteral("Notify"));
    // The signature checks the D-Bus argument types, not just their values.
    EXPECT_EQ(r.signature, QStringLiteral("susssasa{sv}i"));
    ASSERT_EQ(r.args.size(), 8);
    EXPECT_EQ(r.args[0].toString(), QStringLiteral("Quorvane"));
    // replaces_id 0 asks for a new notification rather than replacing one.
    EXPECT_EQ(r.args[1].toUInt(), 0u);
    EXPECT_EQ(r.args[2].toString(), QStringLiteral("quorvane"));
    EXPECT_EQ(r.args[3].toString(), QStringLiteral("Quorvane: conversion finished"));
    EXPECT_EQ(r.args[4].toString(), QStringLiteral("3 converted, 1 failed"));
    // No actions are offered.
    EXPECT_TRUE(r.args[5].toStringList().isEmpty());
    const QVariantMap hints = r.args[6].toMap();
    // The whole key list is compared, so any extra hint fails the test.
    EXPECT_EQ(hints.keys(), QStringList{QStringLiteral("desktop-entry")});
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("quorvane"));
    // An expire timeout of -1 leaves the timing to the server.
    EXPECT_EQ(r.args[7].toInt(), -1);
}

TEST(DBusDesktop, ShowsTheFilesAsEncodedUrisAndReportsARefusal) {
    if (!HaveDaemon()) GTEST_SKIP() << "needs dbus-daemon";
    PrivateBus daemon;
    ASSERT_FALSE(daemon.address.isEmpty());
    ServiceHost host(daemon.address, {QStringLiteral("org.freedesktop.FileManager1")});
    ASSERT_TRUE(host.ready);
    Connection client(daemon.address);
    DBusDesktop desktop(client.bus);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The names hold a space, '#', '%' and non-ASCII letters, each of which must be
    // percent-encoded as UTF-8 in a file URI: the space becomes %20, '#' %23 and '%' itself %25.
    const QStringList files = {out.filePath(QStringLiteral("Les Misérables #1 100%.pdf")),
                               out.filePath(QStringLiteral("日本.pdf"))};
    // Each file is created empty and closed as it leaves scope.
    for (const QString& f : files) {
        QFile pdf(f);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    }

    EXPECT_TRUE(desktop.showItems(files));
    // From here on, the fake answers ShowItems with an error, and the second call must report
    // false.
    host.services.failShowItems = true;
    EXPECT_FALSE(desktop.showItems(files));

    const std::vector<Received> got = host.services.received();
    ASSERT_EQ(got.size(), 2u);
    const Received& r = got[0];
    EXPECT_EQ(r.path, QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(r.interface, QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(r.member, QStringLiteral("ShowItems"));
    EXPECT_EQ(r.signature, QStringLiteral("ass"));
    ASSERT_EQ(r.args.size(), 2);
    const QString folder = QStringLiteral("file://") + out.path();  // the temporary folder's name is plain ASCII
    EXPECT_EQ(r.args[0].toStringList(),
              QStringList({folder + QStringLiteral("/Les%20Mis%C3%A9rables%20%231%20100%25.pdf"),
                           folder + QStringLiteral("/%E6%97%A5%E6%9C%AC.pdf")}));
    // An empty startup id is passed as the second argument.
    EXPECT_EQ(r.args[1].toString(), QString());
}

TEST(DBusDesktop, NothingToAnswerIsFalse) {
    if (!HaveDaemon()) GTEST_SKIP() << "needs dbus-daemon";
    PrivateBus daemon;  // no services on it
    ASSERT_FALSE(daemon.address.isEmpty());
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // The first address is a bus that is up but has nothing on it. The second is a socket path
    // that does not exist, so the connection itself fails.
    const QString addresses[] = {daemon.address, QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus"))};
    for (const QString& address : addresses) {
        Connection client(address);
        // Only the private bus connects. Both calls must still return false on either connection.
        EXPECT_EQ(client.bus.isConnected(), address == daemon.address) << address.toStdString();
        DBusDesktop desktop(client.bus);
        EXPECT_FALSE(desktop.notify(QStringLiteral("Quorvane: conversion finished"), QStringLiteral("1 converted, 0 failed")))
            << address.toStdString();
        EXPECT_FALSE(desktop.showItems({nowhere.filePath(QStringLiteral("a.pdf"))})) << address.toStdString();
    }
}

// Notification daemons and file managers are often started by the bus on the
// first call: such a service counts as there. Here starting it fails, which
// only the waited-for call can tell.
TEST(DBusDesktop, AServiceTheBusCanStartCounts) {
    if (!HaveDaemon()) GTEST_SKIP() << "needs dbus-daemon";
    QTemporaryDir services;
    ASSERT_TRUE(services.isValid());
    // Each .service file makes its name one the bus can start. /bin/false exits at once, so every
    // start fails.
    for (const char* name : {"org.freedesktop.Notifications", "org.freedesktop.FileManager1"}) {
        QFile file(services.filePath(QString::fromUtf8(name) + QStringLiteral(".service")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[D-BUS Service]\nName=") + name + "\nExec=/bin/false\n");
    }
    // The service folder is passed in, so the configuration gets a servicedir element.
    PrivateBus daemon(services.path());
    ASSERT_FALSE(daemon.address.isEmpty());
    Connection client(daemon.address);
    DBusDesktop desktop(client.bus);

    // Notify counts as sent although starting the service fails, because it does not wait for the
    // outcome.
    EXPECT_TRUE(desktop.notify(QStringLiteral("Quorvane: conversion finished"), QStringLiteral("0 converted, 2 failed")));
    // ShowItems waits for its reply, so the failed start shows up as false.
    EXPECT_FALSE(desktop.showItems({services.filePath(QStringLiteral("a.pdf"))}));
}

}  // namespace
}  // namespace qv

#include "desktop_test.moc"
