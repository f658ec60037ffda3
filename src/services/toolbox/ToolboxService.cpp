/*
 * Turns clicks on the tools into desktop commands and keeps the state that tiles show. `perform`
 * is the entry: a switch changes its member and emits `changed` at once, then `send` runs the
 * command on a worker, whose result comes back to the service as a callback. `refresh` reads the
 * desktop the same way, and `applyReading` drops values that a command may have overtaken. Keeping
 * awake goes through the inhibitor, with a generation number to tell late answers from current
 * ones, and its end is stored so that `resumeAwake` can pick it up. Members are touched only
 * outside the worker functions, which get their own shared pointer to the tools.
 */
#include "services/toolbox/ToolboxService.h"

#include "platform/AwakeInhibitor.h"
#include "platform/MountWatcher.h"
#include "platform/OffMainThread.h"
#include "services/audio/AudioDeviceStore.h"
#include "services/toolbox/SystemDesktopTools.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QLoggingCategory>
#include <algorithm>
#include <limits>

namespace qv {

Q_LOGGING_CATEGORY(lcToolbox, "quorvane.toolbox", QtWarningMsg)

namespace {

// How long a mute click is shown before the sound server's own state counts again.
constexpr int kMuteShownMs = 1500;

// Counts what "Eject all" would act on: "/" and "/media/usb" give 1. `eject` filters the root out
// as well, so count and action agree.
int onlyWithoutRoot(const QStringList& volumes)
{
    return int(std::count_if(volumes.cbegin(), volumes.cend(), [](const QString& v) { return v != QLatin1String("/"); }));
}

// The value keeps the meaning of its member in the service: true is dark, icons hidden, or hidden
// files shown. Runs on a worker thread.
bool setSwitch(DesktopTools& tools, ToolboxTool tool, bool value)
{
    switch (tool) {
    case ToolboxTool::darkMode:
        return tools.setDarkMode(value);
    case ToolboxTool::desktopIcons:
        return tools.setDesktopIconsHidden(value);
    case ToolboxTool::hiddenFiles:
        return tools.setHiddenFilesShown(value);
    default:
        return false;
    }
}

bool runActionTool(DesktopTools& tools, ToolboxTool tool)
{
    switch (tool) {
    case ToolboxTool::displaySleep:
        return tools.displayOff();
    case ToolboxTool::screenSaver:
        return tools.startScreenSaver();
    case ToolboxTool::screenshot:
        return tools.openScreenshot();
    default:
        return false;
    }
}

} // namespace

// Leaves the parts empty and the timers unconnected; the methods that act return early on
// `m_preview`.
ToolboxService::ToolboxService(bool preview)
    : m_preview(preview)
{
}

ToolboxService::ToolboxService(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.reset();
        emit changed();
    });
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &ToolboxService::endTimerFired);
    m_muteTimer.setSingleShot(true);
    connect(&m_muteTimer, &QTimer::timeout, this, [this] {
        m_muteExpected.reset();
        emit changed();
    });
    // `followAudio` is connected only when there is a store, which is why it may use the pointer
    // unchecked.
    if (m_parts.audio)
        connect(m_parts.audio, &AudioDeviceStore::changed, this, &ToolboxService::followAudio);
}

// `m_probing` is never cleared, so later calls do nothing. It is set last in the condition: a call
// without tools does not use up the one probe.
void ToolboxService::findTools()
{
    // Once, when a tile or the settings first need it: not at every launch.
    if (m_preview || !m_parts.tools || std::exchange(m_probing, true))
        return;
    platform::runOffMainThread(
        this, [tools = m_parts.tools] { tools->probe(); return true; },
        [](ToolboxService& self, bool) { emit self.changed(); });
}

ToolboxService::~ToolboxService()
{
    // Gives the hold back but leaves the stored end in the preferences, so that the next run can
    // resume it. `stopAwake` would erase it.
    if (m_hold && m_parts.inhibitor)
        m_parts.inhibitor->release(m_hold);
}

ToolboxService& ToolboxService::shared()
{
    static ToolboxService* service = [] {
        Parts parts;
        parts.tools = std::make_shared<SystemDesktopTools>();
        parts.audio = &AudioDeviceStore::shared();
        parts.inhibitor = new platform::LogindAwakeInhibitor();
        parts.preferences = &Preferences::standard();
        parts.watchMounts = true;
        auto* s = new ToolboxService(std::move(parts));
        // The parts were moved into the service, so the inhibitor is reached through it. As a
        // child it lives no longer than the service.
        s->m_parts.inhibitor->setParent(s);
        return s;
    }();
    return *service;
}

ToolboxService& ToolboxService::preview()
{
    static ToolboxService* service = new ToolboxService(true);
    return *service;
}

QDateTime ToolboxService::now() const
{
    return m_parts.clock ? m_parts.clock() : QDateTime::currentDateTimeUtc();
}

bool ToolboxService::muted() const
{
    // A recent click outranks the store, which may still report the old state while the command is
    // on its way.
    if (m_muteExpected)
        return *m_muteExpected;
    return m_parts.audio ? m_parts.audio->outputMuted() : m_muted;
}

bool ToolboxService::isAwake() const
{
    // Compared with the clock and not just tested for presence, so an end that has passed counts
    // as off even before the timer fires.
    return m_awakeIndefinitely || (m_awakeUntil && *m_awakeUntil > now());
}

bool ToolboxService::isOn(Tool tool) const
{
    switch (tool) {
    case Tool::keepAwake:
        return isAwake();
    case Tool::darkMode:
        return m_darkMode;
    case Tool::desktopIcons:
        return m_iconsHidden;
    case Tool::hiddenFiles:
        return m_hiddenFilesShown;
    case Tool::mute:
        return muted();
    default:
        return false;
    }
}

bool ToolboxService::isAvailable(Tool tool) const
{
    if (m_preview)
        return true;
    switch (tool) {
    case Tool::keepAwake:
        return m_parts.inhibitor != nullptr;
    case Tool::mute:
        return m_parts.audio != nullptr;
    default:
        return m_parts.tools && m_parts.tools->isAvailable(tool);
    }
}

void ToolboxService::show(const QString& text)
{
    m_notice = text;
    // A newer notice always stays its full time: the old clearing is dropped.
    m_noticeTimer.start(m_parts.noticeMs);
    emit changed();
}

void ToolboxService::refresh()
{
    if (m_preview)
        return;
    if (m_parts.audio && m_users > 0)
        m_parts.audio->refresh();
    if (!m_parts.tools)
        return;
    // Any number of asks during one reading lead to a single further reading, since they only set
    // a flag.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    // The count of finished commands per tool is noted before the worker starts; `applyReading`
    // compares it to see whether a command ended meanwhile.
    QHash<int, int> sent;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
        sent.insert(it.key(), it->sent);
    platform::runOffMainThread(
        this,
        [tools = m_parts.tools] {
            Reading r;
            r.dark = tools->darkMode();
            r.icons = tools->desktopIconsHidden();
            r.hidden = tools->hiddenFilesShown();
            r.ejectable = onlyWithoutRoot(tools->ejectableVolumes());
            return r;
        },
        [sent](ToolboxService& self, const Reading& r) {
            self.m_reading = false;
            self.applyReading(r, sent);
            if (std::exchange(self.m_readAgain, false))
                self.refresh();
        });
}

void ToolboxService::applyReading(const Reading& reading, const QHash<int, int>& sentAtStart)
{
    bool news = false;
    // A switch whose command runs, waits, or ended after the reading began
    // keeps what the click made it: the reading may predate the command.
    const auto take = [&](Tool tool, const std::optional<bool>& value, bool& member) {
        // If the reading began with `sent` at 2 and a command has since finished, 3 differs from 2
        // and the value is dropped. A tool that never ran a command has 0 on both sides.
        const Command c = m_commands.value(int(tool));
        if (!value || c.running || c.waiting || c.sent != sentAtStart.value(int(tool)))
            return;
        news = news || member != *value;
        member = *value;
    };
    take(Tool::darkMode, reading.dark, m_darkMode);
    take(Tool::desktopIcons, reading.icons, m_iconsHidden);
    take(Tool::hiddenFiles, reading.hidden, m_hiddenFilesShown);
    // While volumes are being ejected the count is left alone, because `eject` sets it from its
    // own last look.
    if (!m_ejecting && m_ejectableCount != reading.ejectable) {
        m_ejectableCount = reading.ejectable;
        news = true;
    }
    if (news)
        emit changed();
}

void ToolboxService::perform(Tool tool, std::optional<int> awakeMinutes, bool keepDisplay)
{
    if (m_preview)
        return;
    switch (tool) {
    case Tool::keepAwake:
        // A click while the system has not yet answered the request counts as switching off, so a
        // second click cancels the first.
        if (isAwake() || m_startPending) {
            stopAwake();
            return;
        }
        // Widened before multiplying, so large values do not overflow: 90 minutes become 5400 s.
        // No minutes means no end.
        startAwake(awakeMinutes ? std::optional<QDateTime>(now().addSecs(qint64(*awakeMinutes) * 60)) : std::nullopt,
                   keepDisplay);
        return;
    case Tool::darkMode:
        flip(tool, !m_darkMode);
        return;
    case Tool::desktopIcons:
        flip(tool, !m_iconsHidden);
        return;
    case Tool::hiddenFiles:
        flip(tool, !m_hiddenFilesShown);
        return;
    case Tool::mute: {
        if (!m_parts.audio)
            return;
        const bool next = !muted();
        // Set before the store is told, so that a change it announces in response is already
        // compared with the new expectation.
        m_muteExpected = next;
        m_muteTimer.start(kMuteShownMs);
        // The server takes the commands in the order sent: the last click wins.
        m_parts.audio->setMuted(next);
        emit changed();
        return;
    }
    case Tool::eject:
        eject();
        return;
    default:
        runAction(tool);
        return;
    }
}

void ToolboxService::flip(Tool tool, bool value)
{
    // Checked before the member changes, so an unavailable switch does not appear to flip.
    if (!m_parts.tools || !m_parts.tools->isAvailable(tool))
        return;
    switch (tool) {
    case Tool::darkMode:
        m_darkMode = value;
        break;
    case Tool::desktopIcons:
        m_iconsHidden = value;
        break;
    default:
        m_hiddenFilesShown = value;
        break;
    }
    emit changed();
    send(tool, value);
}

void ToolboxService::send(Tool tool, bool value)
{
    // While a command runs, a newer value only overwrites `waiting`. Clicks on, off, on send the
    // first on; off and then on wait in turn, and when the first ends the waiting on equals what
    // was sent, so nothing more is run.
    Command& c = m_commands[int(tool)];
    if (c.running) {
        c.waiting = value;
        return;
    }
    c.running = true;
    platform::runOffMainThread(
        this, [tools = m_parts.tools, tool, value] { return setSwitch(*tools, tool, value); },
        [tool, value](ToolboxService& self, bool ok) {
            Command& c = self.m_commands[int(tool)];
            c.running = false;
            // Counted on failure too, and before `refresh` below: the new reading then starts from
            // the current count and may correct the switch.
            ++c.sent;
            if (!ok) {
                // A refusal also drops the waiting value, so the desktop's real state is shown and
                // no further attempt follows by itself.
                c.waiting.reset();
                qCWarning(lcToolbox) << "The desktop refused to switch" << ToolboxTools::id(tool);
                if (tool == Tool::darkMode)
                    self.show(L(QStringLiteral("toolbox.darkMode.denied"),
                                QStringLiteral("The desktop did not switch its appearance")));
                // What the desktop has now shows again.
                self.refresh();
                return;
            }
            // `waiting` is emptied before `send` is called again, so the same value is not sent
            // twice.
            if (const std::optional<bool> next = std::exchange(c.waiting, std::nullopt); next && *next != value)
                self.send(tool, *next);
        });
}

void ToolboxService::eject()
{
    if (!m_parts.tools || m_ejecting)
        return;
    // Blocks a second run until the callback clears it; both ways out of the worker function lead
    // to that callback.
    m_ejecting = true;
    struct Outcome {
        int found = 0, ejected = 0, remaining = 0;
    };
    platform::runOffMainThread(
        this,
        [tools = m_parts.tools] {
            Outcome o;
            QStringList volumes = tools->ejectableVolumes();
            volumes.removeAll(QStringLiteral("/"));
            o.found = int(volumes.size());
            if (o.found == 0)
                return o;
            // A volume that fails does not stop the others. With 3 found and 2 ejected, the user
            // is told that a drive is still in use.
            for (const QString& v : std::as_const(volumes))
                if (tools->eject(v))
                    ++o.ejected;
            // Looked up anew and not worked out as found minus ejected, since volumes may have
            // come or gone during the run.
            o.remaining = onlyWithoutRoot(tools->ejectableVolumes());
            return o;
        },
        [](ToolboxService& self, const Outcome& o) {
            self.m_ejecting = false;
            if (o.found == 0) {
                self.show(L(QStringLiteral("toolbox.eject.none"), QStringLiteral("Nothing to eject")));
                return;
            }
            if (o.ejected == o.found)
                self.show(L(QStringLiteral("toolbox.eject.done"), QStringLiteral("%d ejected"), o.ejected));
            else
                self.show(L(QStringLiteral("toolbox.eject.busy"), QStringLiteral("A drive is still in use")));
            self.m_ejectableCount = o.remaining;
            emit self.changed();
        });
}

void ToolboxService::runAction(Tool tool)
{
    if (!m_parts.tools || !m_parts.tools->isAvailable(tool))
        return;
    Command& c = m_commands[int(tool)];
    // One run at a time: a click while the last one runs adds nothing.
    if (c.running)
        return;
    c.running = true;
    platform::runOffMainThread(
        this, [tools = m_parts.tools, tool] { return runActionTool(*tools, tool); },
        [tool](ToolboxService& self, bool ok) {
            Command& c = self.m_commands[int(tool)];
            c.running = false;
            ++c.sent;
            if (!ok)
                qCWarning(lcToolbox) << "The desktop did not run" << ToolboxTools::id(tool);
        });
}

void ToolboxService::startAwake(std::optional<QDateTime> until, bool keepDisplay)
{
    if (!m_parts.inhibitor) {
        show(L(QStringLiteral("toolbox.keepAwake.failed"), QStringLiteral("The system refused to stay awake")));
        return;
    }
    // Each start or stop raises the number, and the answer carries the one it was asked with.
    // Start gives 1, a stop makes it 2, and a hold that then arrives for 1 is released at once.
    const int generation = ++m_awakeGeneration;
    m_startPending = true;
    ++m_acquiring;
    QPointer<ToolboxService> guard(this);
    QPointer<platform::AwakeInhibitor> inhibitor(m_parts.inhibitor);
    inhibitor->acquire(keepDisplay, [guard, inhibitor, generation, until, keepDisplay](int hold) {
        // The service may be gone when the answer comes. The hold must still be given back, or the
        // computer would stay awake for nobody.
        if (!guard) {
            if (hold && inhibitor)
                inhibitor->release(hold);
            return;
        }
        ToolboxService& self = *guard;
        // Counted down before the generation check, because outdated requests were counted too.
        --self.m_acquiring;
        if (generation != self.m_awakeGeneration) {
            // Switched off (or started again) while the system answered.
            if (hold)
                inhibitor->release(hold);
            return;
        }
        // Only the current request clears this; an outdated answer must not make a newer one look
        // settled.
        self.m_startPending = false;
        if (!hold) {
            qCWarning(lcToolbox) << "Could not keep the computer awake.";
            // Nothing held: nothing may say awake.
            if (!self.m_hold)
                self.goOff();
            self.show(L(QStringLiteral("toolbox.keepAwake.failed"), QStringLiteral("The system refused to stay awake")));
            return;
        }
        // The new hold is taken before the old one goes.
        if (const int old = std::exchange(self.m_hold, hold))
            inhibitor->release(old);
        // The awake state is set only now that a hold exists, so tiles do not claim it while the
        // system is still deciding.
        self.m_awakeIndefinitely = !until.has_value();
        self.m_awakeUntil = until;
        self.storeAwake(until, keepDisplay);
        self.armEndTimer();
        emit self.changed();
    });
    emit changed();
}

void ToolboxService::storeAwake(const std::optional<QDateTime>& until, bool keepDisplay)
{
    Preferences* p = m_parts.preferences;
    if (!p)
        return;
    // Stored as seconds since the epoch with milliseconds as the fraction, or -1 for no end;
    // `resumeAwake` takes any negative number as no end.
    if (until)
        p->setValue(awakeUntilKey, double(until->toMSecsSinceEpoch()) / 1000.0);
    else
        p->setValue(awakeUntilKey, -1);
    p->setValue(awakeDisplayKey, keepDisplay);
    // Written now, so that a crash or a restart finds it.
    p->sync();
}

void ToolboxService::armEndTimer()
{
    if (!m_awakeUntil) {
        m_endTimer.stop();
        return;
    }
    // At least 1 s, so an end that has just passed still goes through the timer, and at most what
    // an int holds. The longest duration, 5 h, is 18,000,000 ms and fits easily.
    const qint64 ms = std::clamp<qint64>(now().msecsTo(*m_awakeUntil), 1000, std::numeric_limits<int>::max());
    m_endTimer.start(int(ms));
}

void ToolboxService::endTimerFired() { stopAwake(); }

// Clears the end in memory and in the preferences, so that the next launch does not resume it. It
// neither releases the hold nor emits `changed`; callers see to both.
void ToolboxService::goOff()
{
    m_endTimer.stop();
    m_awakeUntil.reset();
    m_awakeIndefinitely = false;
    if (Preferences* p = m_parts.preferences; p && p->contains(awakeUntilKey)) {
        p->remove(awakeUntilKey);
        p->sync();
    }
}

void ToolboxService::stopAwake()
{
    if (m_preview)
        return;
    // A hold still being asked for is given back when it comes.
    ++m_awakeGeneration;
    m_startPending = false;
    // Zeroed as it is taken out, so a second stop cannot release the same hold again.
    if (const int hold = std::exchange(m_hold, 0); hold && m_parts.inhibitor)
        m_parts.inhibitor->release(hold);
    goOff();
    emit changed();
}

void ToolboxService::resumeAwake()
{
    Preferences* p = m_parts.preferences;
    if (m_preview || !p)
        return;
    const std::optional<double> stored = p->numberObject(awakeUntilKey);
    if (!stored)
        return;
    // A missing value or one of another type counts as false: the computer is kept awake without
    // asking for the display.
    const bool display = p->holdsBool(awakeDisplayKey) && p->boolValue(awakeDisplayKey);
    if (*stored < 0) {
        startAwake(std::nullopt, display);
        return;
    }
    const QDateTime at = now();
    const double nowSeconds = double(at.toMSecsSinceEpoch()) / 1000.0;
    // Past ends stay as they are; ends beyond any duration were not ours.
    if (*stored <= nowSeconds || *stored > nowSeconds + double(longestAwakeSeconds))
        return;
    startAwake(QDateTime::fromMSecsSinceEpoch(qint64(*stored * 1000.0), Qt::UTC), display);
}

void ToolboxService::followAudio()
{
    // Only agreement ends the expectation early. A differing report may be older than the click,
    // so it stays hidden until `m_muteTimer` runs out.
    if (m_muteExpected && m_parts.audio->outputMuted() == *m_muteExpected) {
        m_muteExpected.reset();
        m_muteTimer.stop();
    }
    emit changed();
}

void ToolboxService::retain()
{
    // Only the first user sets things up. A preview returns before the count is raised, which
    // matches `release`.
    if (m_preview || m_users++ > 0)
        return;
    findTools();
    if (m_parts.audio)
        m_audioUse = m_parts.audio->use();
    if (m_parts.watchMounts && !m_mounts) {
        m_mounts = new platform::MountWatcher(this);
        connect(m_mounts, &platform::MountWatcher::changed, this, &ToolboxService::refresh);
    }
}

void ToolboxService::release()
{
    if (m_preview || m_users == 0)
        return;
    if (--m_users > 0)
        return;
    // The last user has gone: the audio store is no longer held in use and the mount watcher is
    // deleted. `m_mounts` is a QPointer and turns null by itself, so the next `retain` makes a new
    // watcher.
    m_audioUse.reset();
    delete m_mounts;
}

} // namespace qv
