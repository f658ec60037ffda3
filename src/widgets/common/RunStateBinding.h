#pragma once

#include "model/WidgetCommand.h"
#include "model/WidgetInstance.h"
#include "services/sound/Alarm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

class GridStore;
class NoticeHub;
class ViewEnvironment;

// What a counting tile (timer, stopwatch, focus timer) keeps of its run state
// outside its arithmetic: the instance it belongs to, the seconds stored in
// its settings, the saving of a change through the grid store, the start,
// pause and reset commands sent to it, and the shared alarm, which rings only
// for a placed tile outside pictures. Main thread only.
class RunStateBinding : public QObject {
    Q_OBJECT
public:
    using Patch = std::function<void(WidgetSettings&)>;
    using CommandHandler = std::function<void(const WidgetCommand&)>;

    // Times beyond this (about 3,000 years) are not believed: they would overflow
    // the conversions to milliseconds and whole numbers.
    static constexpr double largestSeconds = 1e11;

    // Commands for `kind` sent to the bound instance go to `handler`.
    RunStateBinding(QString kind, CommandHandler handler, QObject* parent = nullptr);
    ~RunStateBinding() override;

    // The instance, the store, the surface and the alarm as a host hands them.
    void setEnvironment(const ViewEnvironment& environment);
    // Only the instance (a newer copy from the host); the rest stays.
    void setInstance(const std::optional<WidgetInstance>& instance) { m_instance = instance; }

    const std::optional<WidgetInstance>& instance() const { return m_instance; }
    const WidgetInstance* instancePointer() const { return m_instance ? &*m_instance : nullptr; }
    // The stored text under `key`; empty when absent.
    QString setting(const QString& key) const;
    // The believable finite seconds stored under `key`; none when absent,
    // unreadable or beyond `largestSeconds`.
    std::optional<double> seconds(const QString& key) const;
    static std::optional<double> seconds(const WidgetSettings& settings, const QString& key);
    // Plain decimals with a fractional part and no exponent ("0.0",
    // "1800000000.25"), so that any decimal parser reads them back exactly.
    static QString text(double seconds);

    // Whether a change can be saved: there is a store and an instance.
    bool saves() const { return m_store && m_instance; }
    // Reads the other process's writes, then applies `patch` to the stored
    // settings of the instance and takes the result as the bound instance.
    // Nothing is written without a store or for an instance the layout no
    // longer holds; false then.
    bool save(const Patch& patch);

    // Starts the shared alarm for this tile when it is a placed tile outside
    // pictures; elsewhere nothing rings.
    void ring(WidgetSound sound, AlarmLength length);
    // Stops the alarm when it rings for this tile.
    void stopRinging();
    bool ringing() const;

signals:
    // The alarm started or stopped ringing for this tile.
    void ringingChanged();

private:
    void setAlarm(Alarm* alarm);
    void observeCommands(NoticeHub* notices);

    QString m_kind;
    CommandHandler m_handler;
    std::optional<WidgetInstance> m_instance;
    GridStore* m_store = nullptr;
    QPointer<Alarm> m_alarm;
    QMetaObject::Connection m_alarmConnection;
    // Where the commands come from; deleting the context stops observing them.
    NoticeHub* m_notices = nullptr;
    QObject* m_commandContext = nullptr;
    bool m_rings = false;
};

} // namespace qv
