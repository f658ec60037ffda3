/*
 * Reads and sets the desktop's switches through GSettings and the settings portal, and runs the
 * one-shot tools over D-Bus or by starting xset. `probe` tests what the tools need and publishes
 * the outcome as one set of bits, which `isAvailable` reads. The getters, setters and actions do
 * not consult those bits: they look up their schema or device afresh, so they also work before a
 * probe. A getter gives no value when no source has its key, and a setter or action reports
 * failure as false. Bus calls made here block for up to 3 s.
 */
#include "services/toolbox/SystemDesktopTools.h"

#include "platform/GSettingsReader.h"
#include "platform/MountTable.h"
#include "platform/PortalValue.h"
#include "platform/UDisks.h"
#include "platform/WidgetStatusCommand.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>

namespace qv {

namespace {

using platform::GSettingsReader;

const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kShowHidden = QStringLiteral("show-hidden");
const QString kShowIcons = QStringLiteral("show-desktop-icons");
// The order matters for reading, where the first schema that has the key decides. Writing goes to
// both.
const QStringList kFileChoosers = {QStringLiteral("org.gtk.gtk4.Settings.FileChooser"), QStringLiteral("org.gtk.Settings.FileChooser")};
// Desktops whose icons have a switch of their own in GSettings.
const QStringList kDesktopIcons = {QStringLiteral("org.mate.background"), QStringLiteral("org.gnome.desktop.background")};
// A full path, so PATH plays no part; `probe` checks the same file that `displayOff` runs.
const QString kXset = QStringLiteral("/usr/bin/xset");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

// A tool whose enum value is 3 gets 1 << 3 = 8. Values must stay below the bit width of unsigned,
// as a larger shift is undefined.
unsigned bit(ToolboxTool tool) { return 1u << unsigned(tool); }

// The Boolean key of the first schema that has it.
std::optional<QPair<QString, bool>> firstBoolean(const QStringList& schemas, const QString& key)
{
    // A missing schema or key moves on to the next one. The schema's name is returned with the
    // value, so that a setter can write to the very schema that was read.
    for (const QString& schema : schemas) {
        const auto values = GSettingsReader::read(schema, {key});
        if (!values || !values->printed.contains(key))
            continue;
        return QPair<QString, bool>(schema, values->printed.value(key) == QLatin1String("true"));
    }
    return std::nullopt;
}

// Icons on the desktop that its switch hides: only MATE's file manager still
// draws them by that switch (GNOME's key is left over from before 3.28, when
// its file manager stopped drawing the desktop); a plain window manager draws none.
bool drawsDesktopIcons()
{
    // The variable is a colon-separated list, so "X-Cinnamon:MATE" gives two entries. An entry
    // must match as a whole, though in any letter case.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("MATE"), Qt::CaseInsensitive)
        && firstBoolean({QStringLiteral("org.mate.background")}, kShowIcons);
}

// A service that is not running still counts if the bus can start it on demand; otherwise a tool
// would look unavailable merely because nobody had used its service yet.
bool answersOn(QDBusConnection& bus, const QString& name)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(name).value())
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

} // namespace

SystemDesktopTools::SystemDesktopTools(QDBusConnection session, QDBusConnection system)
    : m_session(std::move(session))
    , m_system(std::move(system))
{
}

void SystemDesktopTools::probe()
{
    // Collected locally and stored once at the end, so `isAvailable` on another thread never sees
    // a half-filled set.
    unsigned available = 0;
    if (const auto values = GSettingsReader::read(kInterface, {kColorScheme}); values && values->text.contains(kColorScheme))
        available |= bit(ToolboxTool::darkMode);
    if (firstBoolean(kFileChoosers, kShowHidden))
        available |= bit(ToolboxTool::hiddenFiles);
    if (drawsDesktopIcons())
        available |= bit(ToolboxTool::desktopIcons);
    if (answersOn(m_system, platform::UDisks::serviceName))
        available |= bit(ToolboxTool::eject);
    // DPMS is X11's; a Wayland session turns its display off itself.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && QFileInfo(kXset).isExecutable())
        available |= bit(ToolboxTool::displaySleep);
    if (answersOn(m_session, kScreenSaver))
        available |= bit(ToolboxTool::screenSaver);
    if (m_session.isConnected()) {
        // Reading the interface's version shows that the portal offers screenshots without opening
        // its dialog. An error reply or a timeout leaves the bit clear.
        QDBusMessage m = QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m << QStringLiteral("org.freedesktop.portal.Screenshot") << QStringLiteral("version");
        if (m_session.call(m, QDBus::Block, busTimeoutMs).type() == QDBusMessage::ReplyMessage)
            available |= bit(ToolboxTool::screenshot);
    }
    // The bits are stored before the flag: a reader that sees the flag set also sees the finished
    // bits. Swapped, it could briefly find every tool unavailable.
    m_available = available;
    m_probed = true;
}

bool SystemDesktopTools::isAvailable(ToolboxTool tool) const
{
    if (!m_probed)
        return true;
    // Keeping awake and muting get no bit from `probe`, so they read as unavailable here;
    // ToolboxService answers for those two itself.
    return (m_available.load() & bit(tool)) != 0;
}

std::optional<bool> SystemDesktopTools::darkMode()
{
    // The portal says what the desktop shows; GSettings what was asked for.
    if (m_session.isConnected()) {
        QDBusMessage m = QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                        QStringLiteral("ReadOne"));
        m << QStringLiteral("org.freedesktop.appearance") << kColorScheme;
        const QDBusMessage reply = m_session.call(m, QDBus::Block, busTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            bool ok = false;
            // A value that is not a number clears `ok` and falls through to GSettings. Of the
            // numbers only 1 means dark; 0 (no preference) and 2 (light) both give false.
            const uint scheme = platform::portalValue(reply.arguments().first()).toUInt(&ok);
            if (ok)
                return scheme == 1;
        }
    }
    const auto values = GSettingsReader::read(kInterface, {kColorScheme});
    if (!values || !values->text.contains(kColorScheme))
        return std::nullopt;
    return values->text.value(kColorScheme) == QLatin1String("prefer-dark");
}

bool SystemDesktopTools::setDarkMode(bool dark)
{
    // Off writes "default", which drops the preference for dark and does not ask for light;
    // `darkMode` reads it back as false.
    return GSettingsReader::write(kInterface, {{kColorScheme, dark ? QStringLiteral("prefer-dark") : QStringLiteral("default")}});
}

std::optional<bool> SystemDesktopTools::desktopIconsHidden()
{
    const auto shown = firstBoolean(kDesktopIcons, kShowIcons);
    if (!shown)
        return std::nullopt;
    // The key says whether icons are shown while the tool's switch says hidden, so the value is
    // inverted here and again in the setter.
    return !shown->second;
}

bool SystemDesktopTools::setDesktopIconsHidden(bool hidden)
{
    const auto shown = firstBoolean(kDesktopIcons, kShowIcons);
    // Where neither schema has the key, nothing is written and the result is false.
    return shown && GSettingsReader::writeBooleans(shown->first, {{kShowIcons, !hidden}});
}

std::optional<bool> SystemDesktopTools::hiddenFilesShown()
{
    const auto shown = firstBoolean(kFileChoosers, kShowHidden);
    if (!shown)
        return std::nullopt;
    return shown->second;
}

bool SystemDesktopTools::setHiddenFilesShown(bool shown)
{
    // Both toolkits' file choosers follow, each from its own schema.
    bool any = false, ok = true;
    for (const QString& schema : kFileChoosers) {
        if (!GSettingsReader::hasSchema(schema))
            continue;
        any = true;
        // The write stands left of `&& ok` so that it runs even after an earlier schema failed;
        // the other way round, one failure would skip the next write.
        ok = GSettingsReader::writeBooleans(schema, {{kShowHidden, shown}}) && ok;
    }
    // With only one schema installed, its write alone decides. With none, `ok` is still true, and
    // `any` turns the result into false.
    return any && ok;
}

QStringList SystemDesktopTools::ejectableVolumes()
{
    QStringList volumes;
    const QHash<QString, platform::UDisks::Device> devices = platform::UDisks(m_system).devices();
    for (const platform::MountTable::Mount& m : platform::MountTable::read()) {
        // Mounts whose source UDisks does not list, such as proc or tmpfs, drop out here along
        // with the root.
        if (m.path == QLatin1String("/") || !devices.contains(m.source))
            continue;
        const platform::UDisks::Device& d = devices[m.source];
        // Ejectable, removable, or a device known not to be the machine's own.
        if (d.ejectable || !d.internal)
            volumes << m.path;
    }
    return volumes;
}

bool SystemDesktopTools::eject(const QString& mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return false;
    // The device is looked up again: the table may have changed since the list was read.
    const QHash<QString, platform::UDisks::Device> devices = platform::UDisks(m_system).devices();
    // The first mount at that path with a known device is ejected. If the volume has gone
    // meanwhile, the loop finds nothing and the result is false.
    for (const platform::MountTable::Mount& m : platform::MountTable::read())
        if (m.path == mountPoint && devices.contains(m.source))
            return platform::UDisks(m_system).eject(devices[m.source], nullptr);
    return false;
}

bool SystemDesktopTools::displayOff()
{
    QMap<QString, QString> environment{{QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY")}};
    // Passed on only when set, so that the program does not get an empty file name in its place.
    if (qEnvironmentVariableIsSet("XAUTHORITY"))
        environment.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
    const auto result = WidgetStatusCommand::run(kXset, {QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")},
                                                 environment, 4096, commandTimeout);
    // Success needs both exit status 0 and a run that was not marked incomplete.
    return result.status == 0 && !result.incomplete;
}

bool SystemDesktopTools::startScreenSaver()
{
    QDBusMessage m = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver,
                                                    QStringLiteral("SetActive"));
    m << true;
    // True means the service replied without an error; the reply's content is not looked at.
    return m_session.call(m, QDBus::Block, busTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool SystemDesktopTools::openScreenshot()
{
    QDBusMessage m = QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                    QStringLiteral("Screenshot"));
    // The portal's own dialog lets the user choose what to take.
    m << QString() << QVariantMap{{QStringLiteral("interactive"), true}};
    // The portal replies once it has taken the request, so true does not mean that a picture was
    // made: the user may still cancel the dialog.
    return m_session.call(m, QDBus::Block, busTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace qv
