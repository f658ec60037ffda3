/*
 * Applies new pictures by picking a route from the desktop's backend in set(): GSettings keys,
 * xfconf-query calls or a script run by Plasma. Each route returns how many screens were served,
 * with a reason when none were. XFCE alone handles screens one by one, and it falls back to
 * editing its channel file when both the tool and the daemon are absent. Programs and bus calls go
 * through three replaceable functions, whose defaults are runProgram, callPlasma and nameOwned.
 */
#include "platform/DesktopPictureSetter.h"

#include "platform/GSettingsReader.h"
#include "platform/XfceChannelFile.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace qv {

namespace {

using Backend = DesktopPictureSource::Backend;
using platform::GSettingsReader;

const QString kZoom = QStringLiteral("zoom");
const QString kPlasmaService = QStringLiteral("org.kde.plasmashell");
constexpr int kProgramMs = 10000;

// Blocks until the program ends. The status is notFound when no executable is on the PATH, and -1
// when it fails to start, runs past the time limit or crashes; otherwise it is the exit code.
// Error output is kept on its own channel so that the caller parses standard output alone.
DesktopPictureSetter::Ran runProgram(const QString& program, const QStringList& arguments)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return {DesktopPictureSetter::notFound, {}};
    QProcess process;
    process.setProgram(exe);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(kProgramMs))
        return {};
    if (!process.waitForFinished(kProgramMs)) {
        process.kill();
        // Gives the killed process a moment to be reaped before the QProcess is destroyed.
        process.waitForFinished(1000);
        return {-1, {}};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

// Blocks for at most kProgramMs on the reply. An empty optional means success; text is the reason
// for the failure, which setPlasma() passes on as the problem.
std::optional<QString> callPlasma(const QString& script)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("there is no session bus");
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kPlasmaService).value())
        return QStringLiteral("nothing owns org.kde.plasmashell on the session bus");
    QDBusMessage call = QDBusMessage::createMethodCall(kPlasmaService, QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"),
                                                       QStringLiteral("evaluateScript"));
    call << script;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kProgramMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("Plasma refused the picture: ") + reply.errorName();
    return std::nullopt;
}

bool nameOwned(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(name).value();
}

} // namespace

// The name is the first part of the colon-separated list and serves for messages, while the
// backend may come from a later part: "Foo:GNOME" is named "Foo" and uses the GNOME backend.
DesktopPictureSetter::DesktopPictureSetter(QString desktop)
    : m_backend(DesktopPictureSource(desktop).backend()),
      m_name(desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0)),
      m_run(runProgram),
      m_plasma(callPlasma),
      m_owned(nameOwned)
{
    if (m_name.isEmpty())
        m_name = QStringLiteral("unnamed");
}

bool DesktopPictureSetter::oneForAll() const
{
    return m_backend != Backend::xfce;
}

QString DesktopPictureSetter::fileURI(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString DesktopPictureSetter::plasmaScript(const QString& uri)
{
    // The URI enters the script only as a JSON string; the two separators JSON
    // allows raw but older script engines do not are escaped as well.
    QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{uri}).toJson(QJsonDocument::Compact));
    // The URI was wrapped in an array to get it quoted by the JSON writer; dropping the first and
    // last character removes the brackets and leaves the quoted string.
    quoted = quoted.mid(1, quoted.size() - 2);
    quoted.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // There is a single arg() call, so an escape in the URI such as %20 is not taken for another
    // place marker.
    return QStringLiteral("var picture = %1;\n"
                          "desktops().forEach(function (d) {\n"
                          "    d.wallpaperPlugin = \"org.kde.image\";\n"
                          "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                          "    d.writeConfig(\"Image\", picture);\n"
                          "    d.writeConfig(\"FillMode\", 2);\n"
                          "});\n")
        .arg(quoted);
}

// Builds two calls, picture and style, for each workspace that already has a picture property on
// this connector. Without such a property it addresses workspace 0, so the result is never empty.
QList<QStringList> DesktopPictureSetter::xfconfCalls(const QString& connector, const QString& path,
                                                     const QStringList& properties)
{
    const QString base = QStringLiteral("/backdrop/screen0/monitor") + connector + QStringLiteral("/workspace");
    // The connector is escaped because it is matched literally. For DP-1,
    // "/backdrop/screen0/monitorDP-1/workspace2/last-image" captures "2", while properties of
    // DP-10 do not match.
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(base) + QStringLiteral("(\\d+)/last-image$"));
    QStringList workspaces;
    for (const QString& p : properties)
        if (const auto m = own.match(p.trimmed()); m.hasMatch() && !workspaces.contains(m.captured(1)))
            workspaces << m.captured(1);
    if (workspaces.isEmpty())
        workspaces << QStringLiteral("0");
    QList<QStringList> calls;
    const QString channel = QStringLiteral("xfce4-desktop");
    for (const QString& n : workspaces) {
        const QString prefix = base + n;
        // -n with -t lets xfconf-query create a property that does not exist yet. setXfceFile()
        // reads the property, type and value from positions 3, 6 and 8, so the order of this list
        // must not change without it.
        calls << QStringList{QStringLiteral("-c"), channel, QStringLiteral("-p"), prefix + QStringLiteral("/last-image"),
                             QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), path};
        calls << QStringList{QStringLiteral("-c"), channel, QStringLiteral("-p"), prefix + QStringLiteral("/image-style"),
                             QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"),
                             QStringLiteral("5")};
    }
    return calls;
}

DesktopPictureSetter::Result DesktopPictureSetter::set(const QList<Screen>& screens) const
{
    // setGSettings() and setPlasma() take screens.first(), so an empty list has to stop here. A
    // desktop that cannot be set falls through to its own message instead.
    if (screens.isEmpty() && canSet())
        return {0, QStringLiteral("there is no screen")};
    switch (m_backend) {
    case Backend::gnome:
    case Backend::cinnamon:
    case Backend::mate:
        return setGSettings(screens);
    case Backend::xfce:
        return setXfce(screens);
    case Backend::plasma:
        return setPlasma(screens);
    case Backend::none:
        break;
    }
    return {0, QStringLiteral("this desktop (%1) cannot be given a picture; GNOME, Cinnamon, MATE, XFCE and KDE Plasma can")
                   .arg(m_name)};
}

// Writes one set of keys for the whole desktop from the first screen's path. On success every
// screen is counted, since they all share that picture.
DesktopPictureSetter::Result DesktopPictureSetter::setGSettings(const QList<Screen>& screens) const
{
    const QString path = screens.first().path;
    const QString uri = fileURI(path);
    QString schema;
    QList<QPair<QString, QString>> values;
    if (m_backend == Backend::gnome) {
        schema = QStringLiteral("org.gnome.desktop.background");
        // Both keys get the same picture, so it stays when the user switches between light and
        // dark.
        values = {{QStringLiteral("picture-uri"), uri}, {QStringLiteral("picture-uri-dark"), uri},
                  {QStringLiteral("picture-options"), kZoom}};
    } else if (m_backend == Backend::cinnamon) {
        schema = QStringLiteral("org.cinnamon.desktop.background");
        values = {{QStringLiteral("picture-uri"), uri}, {QStringLiteral("picture-options"), kZoom}};
    } else {
        schema = QStringLiteral("org.mate.background");
        // MATE's key holds a plain path, not a URI.
        values = {{QStringLiteral("picture-filename"), path}, {QStringLiteral("picture-options"), kZoom}};
    }
    if (!GSettingsReader::hasSchema(schema))
        return {0, QStringLiteral("the settings schema %1 is not installed").arg(schema)};
    if (!GSettingsReader::write(schema, values))
        return {0, QStringLiteral("the settings schema %1 refused the picture").arg(schema)};
    return {int(screens.size()), {}};
}

// Lists the channel's properties first, because xfconfCalls() needs them to find the workspaces in
// use. The list is read once and serves all screens.
DesktopPictureSetter::Result DesktopPictureSetter::setXfce(const QList<Screen>& screens) const
{
    const QString tool = QStringLiteral("xfconf-query");
    const Ran listed = m_run(tool, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
    if (listed.status < 0) {
        // The daemon owns the file while it runs: only without one is it edited.
        if (listed.status == notFound && !m_owned(QStringLiteral("org.xfce.Xfconf")))
            return setXfceFile(screens);
        return {0, QStringLiteral("xfconf-query is missing or did not answer")};
    }
    const QStringList properties = QString::fromUtf8(listed.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int count = 0;
    for (const Screen& screen : screens) {
        bool ok = true;
        // The call stands before "&& ok" so that it still runs after an earlier one failed. A
        // screen counts only when all its calls succeed.
        for (const QStringList& call : xfconfCalls(screen.connector, screen.path, properties))
            ok = m_run(tool, call).status == 0 && ok;
        count += ok ? 1 : 0;
    }
    // A partial success has no problem text: with one of two screens set, the count is 1 and the
    // text is empty.
    return {count, count ? QString() : QStringLiteral("xfconf-query refused the picture")};
}

QString DesktopPictureSetter::xfceChannelPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules have relative paths ignored, so the default applies to them as
    // well.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml");
}

// Makes the same changes as the xfconf-query route, but in the channel's XML. A missing file
// starts as an empty channel; an existing one that does not parse is returned on before anything
// is written.
DesktopPictureSetter::Result DesktopPictureSetter::setXfceFile(const QList<Screen>& screens) const
{
    const QString path = xfceChannelPath();
    const QString channel = QStringLiteral("xfce4-desktop");
    std::optional<XfceChannelFile> file;
    if (QFileInfo::exists(path)) {
        if (!DesktopPictureSource::isRegularFile(path))
            return {0, QStringLiteral("the XFCE desktop settings file is not a regular file")};
        file = XfceChannelFile::parse(DesktopPictureSource::readCapped(path));
        if (!file)
            return {0, QStringLiteral("the XFCE desktop settings file cannot be read; it was left as it is")};
    } else {
        file = XfceChannelFile::empty(channel);
    }
    const QStringList properties = file->properties();
    for (const Screen& screen : screens)
        for (const QStringList& call : xfconfCalls(screen.connector, screen.path, properties))
            file->set(call[3], call[6], call[8]);
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the old settings whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file->text()) < 0 || !out.commit())
        return {0, QStringLiteral("the XFCE desktop settings file could not be written")};
    return {int(screens.size()), {}};
}

DesktopPictureSetter::Result DesktopPictureSetter::setPlasma(const QList<Screen>& screens) const
{
    if (const auto why = m_plasma(plasmaScript(fileURI(screens.first().path))))
        return {0, *why};
    return {int(screens.size()), {}};
}

} // namespace qv
