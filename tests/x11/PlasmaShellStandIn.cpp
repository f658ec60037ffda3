// Stands in for Plasma's shell on the session bus: owns org.kde.plasmashell,
// serves /PlasmaShell org.kde.PlasmaShell.evaluateScript, and appends each
// script it is given to the file named by its one argument, followed by a
// line "--- end of script ---". Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <cstdio>

namespace {

class PlasmaShell : public QDBusVirtualObject {
public:
    explicit PlasmaShell(QString log) : m_log(std::move(log)) {}
    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.kde.PlasmaShell\"><method name=\"evaluateScript\">"
                              "<arg name=\"script\" type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"out\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != u"org.kde.PlasmaShell" || message.member() != u"evaluateScript"
            || message.arguments().size() != 1)
            return false;
        QFile file(m_log);
        if (file.open(QIODevice::Append)) {
            file.write(message.arguments().first().toString().toUtf8());
            file.write("\n--- end of script ---\n");
        }
        connection.send(message.createReply(QString()));
        return true;
    }

private:
    QString m_log;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PlasmaShell shell(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/PlasmaShell"), &shell)
        || !bus.registerService(QStringLiteral("org.kde.plasmashell")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
