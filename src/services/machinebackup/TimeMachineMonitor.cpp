/*
 * Answers status requests from a short-lived cache or from one shared background reading, and
 * stores the remembered dates as JSON. sample() registers the caller, copies what the reading
 * needs and hands it to a worker, which touches no member. The finishing step then updates the
 * cache and emits `sampled`, which answers everyone who is waiting.
 */
#include "services/machinebackup/TimeMachineMonitor.h"

#include "platform/OffMainThread.h"
#include "settings/AppPaths.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"

#include <QDir>
#include <nlohmann/json.hpp>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace qv {

namespace {

// The file holds dates as seconds from this moment: 86400 stands for 2001-01-02 00:00 UTC. load()
// and save() must share it, or stored dates would shift.
const QDateTime& referenceDate()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

} // namespace

TimeMachineMonitor::TimeMachineMonitor(QString file, std::optional<QString> tool, TimeMachineStatusService::Runner run,
                                       Clock clock, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_tool(std::move(tool))
    , m_run(std::move(run))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

TimeMachineMonitor& TimeMachineMonitor::shared()
{
    static auto* monitor = new TimeMachineMonitor(QDir(AppPaths::appSupportDir()).filePath(fileName));
    return *monitor;
}

// A relative path is refused because its meaning would change with the working directory.
std::optional<QString> TimeMachineMonitor::usableTool(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return path;
}

TimeMachineStatusService::Remembered TimeMachineMonitor::load(const QString& path)
{
    TimeMachineStatusService::Remembered map;
    nlohmann::ordered_json doc;
    if (JsonFile::read(path, doc).status != JsonFile::ReadStatus::Ok || !doc.is_object())
        return map;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // One entry that is not a number discards the entries already read too, so the result is
        // never a partial map.
        if (!it.value().is_number())
            return {};
        const double seconds = it.value().get<double>();
        // Out of any calendar's reach: the whole file counts as unreadable.
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
            return {};
        // Keys are lowered to match the lower-case ids that the status service looks up. Seconds
        // are rounded to milliseconds: 1.5 becomes 1500.
        map.insert(QString::fromStdString(it.key()).toLower(), referenceDate().addMSecs(qint64(std::llround(seconds * 1000))));
    }
    return map;
}

bool TimeMachineMonitor::save(const QString& path, const TimeMachineStatusService::Remembered& map)
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        doc[it.key().toStdString()] = referenceDate().msecsTo(*it) / 1000.0;
    // The folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return JsonFile::writeAtomic(path, doc, nullptr, -1);
}

void TimeMachineMonitor::sample(Done done, QObject* context)
{
    // Becomes null when the context object is destroyed, so `done` is not called for a caller that
    // has gone.
    QPointer<QObject> guard(context);
    auto answer = [guard, done = std::move(done)](const MachineBackupStatus& s) {
        if (guard)
            done(s);
    };
    // A reading 24,999 ms old is still served; at 25,000 ms a new one starts. The second test
    // refuses a reading dated in the future, which would otherwise be served for too long after
    // the clock is set back.
    if (m_lastRead && m_lastRead->first.msecsTo(m_clock()) < qint64(cacheSeconds * 1000)
        && m_lastRead->first <= m_clock()) {
        const MachineBackupStatus s = m_lastRead->second;
        // Queued, so `done` runs from the event loop and not inside the caller's own sample()
        // call.
        QMetaObject::invokeMethod(this, [answer, s] { answer(s); }, Qt::QueuedConnection);
        return;
    }
    // A caller during a reading gets that reading's status.
    connect(this, &TimeMachineMonitor::sampled, context ? context : this,
            [answer](const MachineBackupStatus& s) { answer(s); }, Qt::SingleShotConnection);
    // Tested after connecting, so a caller that arrives during a reading is already waiting for
    // its signal.
    if (m_inFlight)
        return;
    m_inFlight = true;
    ++m_readings;
    const QString file = m_file;
    // Looked up again for each reading when no tool was given, so a changed preference takes
    // effect without a restart.
    const QString named = m_tool ? *m_tool : Preferences::standard().stringValue(toolKey);
    const std::optional<QString> tool = usableTool(named);
    TimeMachineStatusService::Runner run = m_run;
    if (!run && tool) {
        // The tool names backups in local time: it must read the user's zone, not the machine's.
        QMap<QString, QString> environment;
        if (qEnvironmentVariableIsSet("TZ"))
            environment.insert(QStringLiteral("TZ"), qEnvironmentVariable("TZ"));
        run = [path = *tool, environment](const QStringList& arguments) {
            return WidgetStatusCommand::run(path, arguments, environment, outputLimit, toolTimeout);
        };
    }
    const DesktopLook look = m_look;
    const QDateTime now = m_clock();
    const bool noneNamed = named.isEmpty() && !m_run;
    platform::runOffMainThread(
        this,
        [file, run, look, now, noneNamed]() {
            if (look) {
                const auto before = load(file);
                if (auto desktop = DesktopBackupStatus::status(look(), before, now)) {
                    // The file is written only when a date changed, not at each reading.
                    if (desktop->second != before)
                        save(file, desktop->second);
                    return desktop->first;
                }
            }
            if (!run)
                return MachineBackupStatus{MachineBackupStatus::Phase::of(noneNamed ? MachineBackupStatus::Phase::Kind::noDestination
                                                                                    : MachineBackupStatus::Phase::Kind::unavailable),
                                           std::nullopt, std::nullopt};
            const auto before = load(file);
            const auto [status, after] = TimeMachineStatusService::read(before, run);
            if (after != before)
                save(file, after);
            return status;
        },
        [](TimeMachineMonitor& self, MachineBackupStatus status) {
            // The cache is filled and the flag cleared before the signal. A callback that calls
            // sample() again then finds the fresh status, instead of waiting on a reading that has
            // already ended. The age counts from the end of the reading.
            self.m_lastRead = std::pair(self.m_clock(), status);
            self.m_inFlight = false;
            emit self.sampled(status);
        });
}

} // namespace qv
