// Alerts through the freedesktop notifier to python3-dbusmock's notification
// daemon, on a bus daemon of the test's own; both are started here and
// stopped by their pids.
#include "CustomFixture.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/stores/CustomAlerts.h"
#include "custom/values/CustomValueBag.h"
#include "platform/DesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <sys/types.h>

namespace qv {
namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

struct RecordedNotify {
    QString app, icon, summary, body;
    uint replaces = 0;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

class AlertsOnABus : public test::CustomFixture {
protected:
    qint64 daemonPid = 0;
    QString address;
    QProcess mock;
    QProcess silentOwner;
    QByteArray silent = qgetenv("QVX_SILENT");
    const QString connection = QStringLiteral("alerts-bus");

    void SetUp() override
    {
        qunsetenv("QVX_SILENT");
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_TRUE(daemon.waitForFinished(10000)) << "dbus-daemon is needed";
        ASSERT_EQ(daemon.exitCode(), 0);
        const QList<QByteArray> lines = daemon.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        address = QString::fromUtf8(lines.at(0)).trimmed();
        daemonPid = lines.at(1).trimmed().toLongLong();
        ASSERT_GT(daemonPid, 0);
        ASSERT_TRUE(QDBusConnection::connectToBus(address, connection).isConnected());
    }
    void TearDown() override
    {
        for (QProcess* p : {&mock, &silentOwner}) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGTERM);
                p->waitForFinished(3000);
            }
        }
        QDBusConnection::disconnectFromBus(connection);
        if (daemonPid > 0)
            ::kill(pid_t(daemonPid), SIGTERM);
        if (!silent.isNull())
            qputenv("QVX_SILENT", silent);
    }
    QProcessEnvironment onBus() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        return env;
    }
    bool owned() const
    {
        return QDBusConnection(connection).interface()->isServiceRegistered(kNotifications).value();
    }
    void startMock()
    {
        mock.setProcessEnvironment(onBus());
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock.start(QStringLiteral("/usr/bin/python3"), {"-m", "dbusmock", "--template", "notification_daemon"});
        ASSERT_TRUE(mock.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return owned(); }, 10000))
            << "python3-dbusmock with its notification_daemon template is needed";
    }
    // The Notify calls the mock has recorded, in order.
    QList<RecordedNotify> notifies() const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kNotifications, QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("GetMethodCalls"));
        m.setArguments({QStringLiteral("Notify")});
        const QDBusMessage reply = QDBusConnection(connection).call(m, QDBus::Block, 5000);
        QList<RecordedNotify> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const QDBusArgument calls = reply.arguments().first().value<QDBusArgument>();
        calls.beginArray();
        while (!calls.atEnd()) {
            qulonglong at = 0;
            QVariantList args;
            calls.beginStructure();
            calls >> at >> args;
            calls.endStructure();
            if (args.size() != 8)
                continue;
            RecordedNotify n;
            n.app = args.at(0).toString();
            n.replaces = args.at(1).toUInt();
            n.icon = args.at(2).toString();
            n.summary = args.at(3).toString();
            n.body = args.at(4).toString();
            // An empty list arrives as a plain list, filled ones as arguments to read.
            if (args.at(5).canConvert<QDBusArgument>())
                args.at(5).value<QDBusArgument>() >> n.actions;
            else
                n.actions = args.at(5).toStringList();
            if (args.at(6).canConvert<QDBusArgument>())
                args.at(6).value<QDBusArgument>() >> n.hints;
            else
                n.hints = args.at(6).toMap();
            n.timeout = args.at(7).toInt();
            out.append(n);
        }
        calls.endArray();
        return out;
    }
    static CustomWidgetDefinition priceWidget()
    {
        CustomWidgetDefinition d;
        d.name = QStringLiteral("Price <watch>");
        d.alerts = QList<CustomAlert>{CustomAlert{QStringLiteral("{data:v}"), CustomCondition::When::above,
                                                  QStringLiteral("100"), QStringLiteral("{data:v} > 100 & <b>rising</b>")}};
        return d;
    }
    static void check(CustomAlerts& alerts, const CustomWidgetDefinition& d, int value, const QDateTime& at)
    {
        alerts.checkIfDue(d, [&] {
            CustomValueBag bag = CustomValueBag::empty(at);
            bag.data = *CustomJSON::fromJSON("{\"v\":" + QByteArray::number(value) + "}");
            return bag;
        }, at);
    }
};

TEST_F(AlertsOnABus, OneNotifyOnTheRisingEdgeWithTheBodyEscaped)
{
    startMock();
    platform::FreedesktopNotifier notifier(connection);
    CustomAlerts alerts(notifier);
    const auto w = priceWidget();
    check(alerts, w, 90, now);
    check(alerts, w, 120, now.addSecs(30));
    check(alerts, w, 90, now.addSecs(60));
    check(alerts, w, 130, now.addSecs(90));
    ASSERT_TRUE(test::waitUntil([&] { return !notifies().isEmpty(); }, 5000));
    const QList<RecordedNotify> got = notifies();
    ASSERT_EQ(got.size(), 1) << "none again within the hour";
    EXPECT_EQ(got.first().app, QStringLiteral("Quorvane"));
    EXPECT_EQ(got.first().replaces, 0u);
    EXPECT_EQ(got.first().icon, QStringLiteral("io.quorvane.Quorvane"));
    EXPECT_EQ(got.first().summary, QStringLiteral("Price <watch>"));
    EXPECT_EQ(got.first().body, QStringLiteral("120 &gt; 100 &amp; &lt;b&gt;rising&lt;/b&gt;"));
    EXPECT_TRUE(got.first().actions.isEmpty());
    EXPECT_EQ(got.first().hints, (QVariantMap{{"desktop-entry", "io.quorvane.Quorvane"}}));
    EXPECT_EQ(got.first().timeout, -1);

    qputenv("QVX_SILENT", "0");
    CustomAlerts quiet(notifier);
    check(quiet, w, 120, now);
    qunsetenv("QVX_SILENT");
    // A call sent after the silent round arrives after it: one round trip shows nothing came.
    notifier.post(QStringLiteral("marker"), QStringLiteral("end"));
    ASSERT_TRUE(test::waitUntil([&] { return notifies().size() == 2; }, 5000));
    EXPECT_EQ(notifies().last().summary, QStringLiteral("marker"));
}

TEST_F(AlertsOnABus, NoServiceOrOneThatNeverAnswersCostsNoWait)
{
    platform::FreedesktopNotifier none(connection);
    platform::FreedesktopNotifier unconnected(QStringLiteral("no-such-connection"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 50; ++i) {
        none.post(QStringLiteral("t"), QStringLiteral("b"));
        unconnected.post(QStringLiteral("t"), QStringLiteral("b"));
    }
    // A name owner that takes the calls and never replies.
    silentOwner.setProcessEnvironment(onBus());
    silentOwner.start(QStringLiteral("/usr/bin/python3"),
                      {"-c", "import dbus, time\nb = dbus.SessionBus()\nb.request_name('org.freedesktop.Notifications')\n"
                             "print('ready', flush=True)\ntime.sleep(120)\n"});
    ASSERT_TRUE(silentOwner.waitForReadyRead(10000)) << "python3-dbus is needed";
    ASSERT_TRUE(owned());
    CustomAlerts alerts(none);
    const auto w = priceWidget();
    for (int i = 0; i < 20; ++i) {
        check(alerts, w, 90, now.addSecs(i * 60));
        check(alerts, w, 120, now.addSecs(i * 60 + 30));
    }
    for (int i = 0; i < 50; ++i)
        none.post(QStringLiteral("t"), QStringLiteral("b"));
    // Far below the bus's 25-second reply timeout: nothing waited for an answer.
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
} // namespace qv
