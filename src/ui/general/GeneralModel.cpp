/*
 * Holds the decisions behind the general pages as plain functions, so the widgets ask for a text,
 * a count or a yes or no and do the drawing themselves. Most of them compute from their arguments;
 * listedBackups keeps a cache between calls, and retune changes the clock it is given. The login
 * part wraps the platform's autostart entry in a service, and LoginSwitch holds the state that the
 * switch shows, corrected from that service after a failed change.
 */
#include "GeneralModel.h"

#include "platform/LoginItem.h"
#include "model/WidgetRegistry.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "time/TickCoordinator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <cmath>
#include <cstdio>

namespace qv {

namespace GeneralModel {

// The last column needs no gap after it, so one gap is added to the width before dividing: 560
// gives 570 / 285 = 2 columns, 559 still gives 1.
int presetColumns(qreal width)
{
    constexpr qreal minimum = 275;
    constexpr qreal gap = 10;
    // Converting a NaN or an infinity to int is undefined, so those widths are answered before the
    // division.
    if (!std::isfinite(width))
        return 1;
    return std::max(1, int(std::floor((width + gap) / (minimum + gap))));
}

QImage samplePicture(const QString& path)
{
    QImageReader reader(path);
    QImage image;
    // A failed read can leave part of the picture in `image`, so an empty one is returned in its
    // place.
    if (!reader.read(&image))
        return {};
    return image;
}

QString presetQuestion(const DesktopPreset* pending, int currentInstances,
                       const std::optional<PresetAnswers>& answers)
{
    // Without computed answers the preset's own widget count stands in, and without a preset 0.
    // With answers for 5 added and 6 replaced over 4 existing widgets, the partial text reads 5,
    // 4, 6 in that order.
    const int replaced = answers ? answers->replacing.count() : pending ? pending->widgetCount() : 0;
    if (!answers || answers->adding.leftOut.isEmpty())
        return L(QStringLiteral("general.presets.ask"),
                 QStringLiteral("This places %d widgets. Replacing removes the %d already on your desktop."),
                 answers ? answers->adding.count() : replaced, currentInstances);
    QStringList lines{L(QStringLiteral("general.presets.askPartly"),
                        QStringLiteral("Adding places %d widgets. Replacing removes the %d already on your desktop "
                                       "and places %d."),
                        answers->adding.count(), currentInstances, replaced)};
    for (const DesktopPreset::Placement::LeftOut& left : answers->adding.leftOut) {
        // A kind the registry does not know is named by its raw kind string.
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(left.kind);
        const QString name = definition ? definition->metadata.displayName : left.kind;
        lines << (left.limit == 1
                      ? L(QStringLiteral("general.presets.leftOne"),
                          QStringLiteral("Adding leaves out the %@: a desktop holds one, and yours has it already."), name)
                      : L(QStringLiteral("general.presets.leftMany"),
                          QStringLiteral("Adding leaves out the %@: a desktop holds %d, and yours has them already."), name,
                          left.limit));
    }
    return lines.join(QLatin1Char('\n'));
}

StarterLine starterLine(std::optional<int> lastResult, bool starterRecorded)
{
    // A recorded starter set wins over the last result, so a second try that places 0 widgets
    // still shows the undo row. No result yet is not the same as 0 and shows nothing.
    if (starterRecorded)
        return StarterLine::undoRow;
    if (lastResult == 0)
        return StarterLine::noRoom;
    return StarterLine::nothing;
}

// Rows keep the order and number of the entries; the pane pairs row i with entry i.
QList<BackupRow> backupRows(const QList<AutoBackup::Entry>& entries)
{
    const QLocale locale = Localization::locale();
    QList<BackupRow> rows;
    rows.reserve(entries.size());
    for (const AutoBackup::Entry& entry : entries) {
        // Converted once, before date and time are split: 23:30 UTC read two hours further east is
        // 01:30 on the following day, and both parts have to agree on that.
        const QDateTime local = entry.date.toLocalTime();
        const QString title = locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ")
            + locale.toString(local.time(), QLocale::ShortFormat);
        rows.append({entry.path, title, L(QStringLiteral("backup.auto.widgets"), QStringLiteral("%d widgets"), entry.widgets)});
    }
    return rows;
}

QList<AutoBackup::Entry> listedBackups()
{
    static QList<AutoBackup::Entry> listed;
    // Empty until the first call, which therefore differs from whatever stamps are found and reads
    // the backups.
    static std::optional<QStringList> listedStamps;
    const QString folder = LayoutBackup::backupsFolder();
    // The folder is part of the stamps, so a change of folder also causes a new read.
    QStringList stamps{folder};
    if (!folder.isEmpty()) {
        for (const QString& name : AutoBackup::autoNames(folder)) {
            const QFileInfo info(folder + QLatin1Char('/') + name);
            stamps << QStringLiteral("%1 %2 %3 %4")
                          .arg(name)
                          .arg(info.size())
                          .arg(info.lastModified().toMSecsSinceEpoch())
                          .arg(info.metadataChangeTime().toMSecsSinceEpoch());
        }
    }
    // The stamps were taken before this read. A file written in between makes the next call differ
    // and read again, so the list cannot stay behind.
    if (stamps != listedStamps) {
        listed = AutoBackup::entries();
        listedStamps = stamps;
    }
    return listed;
}

QStringList languageOptions(const QStringList& supported)
{
    QStringList options{QStringLiteral("system")};
    options += supported;
    return options;
}

// "system" counts as a choice: three shipped languages make 4 options and stay segmented, a fourth
// makes 5 and turns to the menu.
bool languageUsesMenu(const QStringList& options) { return options.size() > 4; }

bool languageNeedsRestart(const QString& chosen, const QString& atLaunch) { return chosen != atLaunch; }

double tickInterval(const AppSettings& settings)
{
    return settings.effectiveEnergyMode() == EnergyMode::saver ? 2.0 : 1.0;
}

// Call it after the setting is stored, since the interval is read from the settings. A null ticker
// sends the interval to the shared detached one.
void retune(const AppSettings& settings, TickCoordinator* ticker)
{
    (ticker ? *ticker : DetachedTicker::shared()).setInterval(tickInterval(settings));
}

std::optional<QString> autoSaverStatus(const AppSettings& settings, const std::optional<PowerReason>& reason)
{
    if (!settings.autoSaver() || !settings.powerConstrained())
        return std::nullopt;
    // A missing reason and a reason without a percentage both fall through to the low-power text.
    if (reason && reason->batteryPercent)
        return L(QStringLiteral("general.autosaver.battery"), QStringLiteral("Battery at %d %%: Energy Saver is on for now."),
                 *reason->batteryPercent);
    return L(QStringLiteral("general.autosaver.lowpower"), QStringLiteral("Low Power Mode is on: Energy Saver is on for now."));
}

bool offersAlwaysAnimate(const AppSettings& settings) { return settings.energyMode() == EnergyMode::high; }

std::optional<QString> alwaysAnimateLine(const AppSettings& settings)
{
    if (!offersAlwaysAnimate(settings) || !settings.alwaysAnimate())
        return std::nullopt;
    // Energy Saver in force holds the animation back, so this case is checked before the battery
    // warning.
    if (settings.autoSaver() && settings.powerConstrained())
        return L(QStringLiteral("general.alwaysAnimate.held"),
                 QStringLiteral("Energy Saver is on for now, so this waits until power is fine again."));
    return L(QStringLiteral("general.alwaysAnimate.warn"),
             QStringLiteral("This uses noticeably more battery: every widget animates all the time, even where you cannot see it."));
}

} // namespace GeneralModel

namespace {

class AutostartEntry final : public LoginItemService {
public:
    bool isEnabled() const override { return platform::LoginItem::isEnabled(); }
    bool registerItem(QString* error) override
    {
        return platform::LoginItem::setEnabled(true, QCoreApplication::applicationFilePath(), error);
    }
    bool unregisterItem(QString* error) override
    {
        return platform::LoginItem::setEnabled(false, QCoreApplication::applicationFilePath(), error);
    }
};

} // namespace

LoginItemService& LoginItemService::standard()
{
    static AutostartEntry entry;
    return entry;
}

LoginSwitch::LoginSwitch(LoginItemService& service, Output output) : m_service(service), m_output(std::move(output))
{
    // An empty output is replaced here, so set() can call `m_output` without checking it.
    if (!m_output)
        m_output = [](const QString& line) {
            std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
            std::fflush(stdout);
        };
}

void LoginSwitch::refresh() { m_on = m_service.isEnabled(); }

void LoginSwitch::set(bool on)
{
    m_on = on;
    // When the service already stands where the user wants it, nothing is registered or removed.
    if (m_service.isEnabled() == on)
        return;
    QString error;
    const bool done = on ? m_service.registerItem(&error) : m_service.unregisterItem(&error);
    if (!done) {
        m_output(QStringLiteral("Failed to update launch at login: ") + error);
        // Reads the real state back after a failure: set(true) with a refused registration ends
        // with isOn() false.
        m_on = m_service.isEnabled();
    }
}

} // namespace qv
