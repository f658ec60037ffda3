/*
 * Ties a counting tile's run state to its host. setEnvironment takes in the instance, store, alarm
 * and notice hub and can be called again; commands then come in through the hub to the handler,
 * and changes go out through save to the store. The instance held here is a copy, so save patches
 * the store's own entry and copies the result back. Ringing is started with this object as its
 * owner, which is how ringing() tells it from another tile's.
 */
#include "widgets/common/RunStateBinding.h"

#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "services/sound/Alarm.h"
#include "settings/Numbers.h"

#include <QLocale>
#include <cmath>

namespace qv {

RunStateBinding::RunStateBinding(QString kind, CommandHandler handler, QObject* parent)
    : QObject(parent)
    , m_kind(std::move(kind))
    , m_handler(std::move(handler))
{
}

RunStateBinding::~RunStateBinding()
{
    // A removed tile silences its ringing without telling its half-destroyed owner.
    disconnect(m_alarmConnection);
    stopRinging();
}

void RunStateBinding::setEnvironment(const ViewEnvironment& environment)
{
    m_instance = environment.widgetInstance;
    m_store = environment.gridStore;
    m_rings = environment.isLiveSurface && !environment.snapshotMode;
    setAlarm(environment.services.alarm);
    observeCommands(environment.services.notices);
}

void RunStateBinding::observeCommands(NoticeHub* notices)
{
    if (m_notices == notices)
        return;
    // Deleting the context ends the observation of the former hub, so its commands no longer reach
    // the handler.
    delete m_commandContext;
    m_commandContext = nullptr;
    m_notices = notices;
    if (!m_notices)
        return;
    m_commandContext = new QObject(this);
    // The id is read when the command comes: the bound instance may change.
    m_notices->observe(Notices::widgetCommand, m_commandContext, [this](const HubNotice& notice) {
        const auto id = m_instance ? std::optional<QUuid>(m_instance->id) : std::nullopt;
        if (const auto command = WidgetCommand::matching(notice, m_kind, id); command && m_handler)
            m_handler(*command);
    });
}

void RunStateBinding::setAlarm(Alarm* alarm)
{
    if (m_alarm == alarm)
        return;
    // Stop first, while m_alarm still names the former alarm and its signal is connected; after
    // the switch, ringing() would ask the new one.
    stopRinging();
    disconnect(m_alarmConnection);
    m_alarm = alarm;
    // A ringing that runs out by itself, or that another tile takes over, changes this tile too.
    if (m_alarm)
        m_alarmConnection = connect(m_alarm, &Alarm::ringingChanged, this, &RunStateBinding::ringingChanged);
}

QString RunStateBinding::setting(const QString& key) const
{
    return m_instance && m_instance->settings ? m_instance->settings->value(key) : QString();
}

std::optional<double> RunStateBinding::seconds(const QString& key) const
{
    return m_instance && m_instance->settings ? seconds(*m_instance->settings, key) : std::nullopt;
}

std::optional<double> RunStateBinding::seconds(const WidgetSettings& settings, const QString& key)
{
    if (!settings.contains(key))
        return std::nullopt;
    const auto v = Numbers::fractional(settings.value(key));
    // The sign is kept and the limit itself passes: -5 and 1e11 are returned, 1.1e11 is not.
    if (!v || !std::isfinite(*v) || std::abs(*v) > largestSeconds)
        return std::nullopt;
    return *v;
}

QString RunStateBinding::text(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0.0");
    // The shortest digits that give the same double back: 5 becomes "5" and then "5.0", while 0.25
    // stays as it is.
    QString t = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

bool RunStateBinding::save(const Patch& patch)
{
    if (!saves())
        return false;
    // Reloading comes before the lookup and the patch: an instance the other process removed is
    // then found missing, and the patch starts from the latest settings.
    m_store->reloadFromOtherProcess();
    if (!m_store->layout().find(m_instance->id))
        return false;
    m_store->updateInstance(m_instance->id, [&](WidgetInstance& instance) {
        WidgetSettings s = instance.settings.value_or(WidgetSettings{});
        patch(s);
        instance.settings = s;
    });
    if (const WidgetInstance* now = m_store->layout().find(m_instance->id))
        m_instance = *now;
    return true;
}

void RunStateBinding::ring(WidgetSound sound, AlarmLength length)
{
    if (m_alarm && m_rings)
        m_alarm->start(sound, length, this);
}

void RunStateBinding::stopRinging()
{
    // The alarm is shared, so an unconditional stop would silence another tile's ringing.
    if (ringing())
        m_alarm->stop();
}

bool RunStateBinding::ringing() const { return m_alarm && m_alarm->isRingingFor(this); }

} // namespace qv
