/*
 * Builds the tile definition of the Camera & Mic kind, decides when a tile may show live data,
 * makes the demo and turns sensor use into the words a tile writes. The demo comes in two steps:
 * example() gives the full case relative to one clock time, and seeded() switches parts of it off.
 * summary() merges the apps of both sensors and hands them to status(), so one sensor and the two
 * together are worded alike. The text methods read no clock of their own; the caller passes the
 * times in.
 */
#include "widgets/sensoruse/SensorUseWidget.h"

#include "host/ViewEnvironment.h"
#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/sensoruse/SensorUseView.h"

#include <QSet>
#include <cmath>

namespace qv {

const QColor SensorUseWidget::cameraGreen = QColor::fromRgbF(0.2f, 0.78f, 0.35f);
const QColor SensorUseWidget::microphoneOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);

const WidgetDefinition& SensorUseWidget::definition()
{
    // Built once, on the first call, and kept for the program's life. The tile is created without
    // a parent, so whoever calls the factory has to take ownership. The empty last member means
    // that this kind supplies no settings view.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SensorUseView(size, environment); },
        {},
    };
    return definition;
}

bool SensorUseWidget::isLive(const ViewEnvironment& e) { return !e.showsDemoContent && !e.snapshotMode && e.fetchesLiveData; }

SensorUseWidget::Shown SensorUseWidget::example(const QDateTime& now)
{
    const QDateTime started = now.addSecs(-720);
    const SensorApp call{QStringLiteral("org.example.Call"), QStringLiteral("Call"), started};
    Shown s;
    s.use.cameraOn = true;
    s.use.cameraName = QStringLiteral("Integrated HD Camera");
    s.use.cameraSince = started;
    s.use.cameraApps = {call};
    s.use.microphoneOn = true;
    s.use.microphoneSince = started;
    s.use.microphoneApps = {call};
    s.use.hasCamera = true;
    // Newest first, as Shown requires. In duration() the three lengths read 4, 1 and 25 minutes
    // (the 90 seconds are cut to 1). The last use ended 26 hours before now, so it falls on an
    // earlier day and brings out the weekday form of when().
    s.earlier = {
        {QUuid::createUuid(), Sensor::microphone, QStringLiteral("Voice Notes"), now.addSecs(-11040), now.addSecs(-10800)},
        {QUuid::createUuid(), Sensor::camera, QStringLiteral("Snapshot"), now.addSecs(-18090), now.addSecs(-18000)},
        {QUuid::createUuid(), Sensor::microphone, QStringLiteral("Browser"), now.addSecs(-95100), now.addSecs(-93600)},
    };
    return s;
}

SensorUseWidget::Shown SensorUseWidget::seeded(Shown s, const std::optional<QString>& state)
{
    if (!state)
        return s;
    const auto cameraOff = [&s] {
        s.use.cameraOn = false;
        s.use.cameraName.reset();
        s.use.cameraSince.reset();
        s.use.cameraApps.clear();
    };
    const auto microphoneOff = [&s] {
        s.use.microphoneOn = false;
        s.use.microphoneSince.reset();
        s.use.microphoneApps.clear();
    };
    if (*state == QLatin1String("off")) {
        cameraOff();
        microphoneOff();
        s.use.hasCamera = true;
    } else if (*state == QLatin1String("mic")) {
        cameraOff();
    } else if (*state == QLatin1String("camera")) {
        microphoneOff();
    } else if (*state == QLatin1String("unnamed")) {
        // The camera stays on without an app, so its status reads "In use", while summary() still
        // finds the microphone's app and reads "Call" for the demo.
        s.use.cameraApps.clear();
    } else if (*state == QLatin1String("nocamera")) {
        cameraOff();
        microphoneOff();
        s.use.hasCamera = false;
        s.earlier.clear();
    }
    return s;
}

QString SensorUseWidget::status(bool on, const QList<SensorApp>& apps)
{
    if (!on)
        return L(QStringLiteral("sensoruse.off"), QStringLiteral("Off"));
    switch (apps.size()) {
    case 0: return L(QStringLiteral("sensoruse.inUse"), QStringLiteral("In use"));
    case 1: return apps.first().name;
    case 2: return L(QStringLiteral("sensoruse.two"), QStringLiteral("%@ and %@"), apps.at(0).name, apps.at(1).name);
    default: return L(QStringLiteral("sensoruse.more"), QStringLiteral("%@ and %d more"), apps.first().name, int(apps.size()) - 1);
    }
}

QString SensorUseWidget::summary(const SensorUse& use)
{
    if (!use.cameraOn && !use.microphoneOn)
        return L(QStringLiteral("sensoruse.head.off"), QStringLiteral("Nothing is in use"));
    QList<SensorApp> apps = use.cameraApps;
    // Apps are matched by id, not by name. The demo's call app stands in both lists and is taken
    // once, giving "Call" and not "Call and Call".
    QSet<QString> named;
    for (const SensorApp& a : std::as_const(apps))
        named.insert(a.id);
    for (const SensorApp& a : use.microphoneApps)
        if (!named.contains(a.id))
            apps.append(a);
    return status(true, apps);
}

QString SensorUseWidget::duration(const QDateTime& from, const QDateTime& to)
{
    // Whole minutes, toward zero: a use in the future reads "just now" too.
    const qint64 minutes = from.isValid() && to.isValid() ? from.msecsTo(to) / 60000 : 0;
    if (minutes < 1)
        return L(QStringLiteral("sensoruse.justNow"), QStringLiteral("just now"));
    if (minutes < 60)
        return L(QStringLiteral("sensoruse.minutes"), QStringLiteral("%d min"), minutes);
    // 120 minutes leave no remainder and read "2 h"; 125 go on to "2 h 5 min".
    if (minutes % 60 == 0)
        return L(QStringLiteral("sensoruse.hours"), QStringLiteral("%d h"), minutes / 60);
    return L(QStringLiteral("sensoruse.hoursMinutes"), QStringLiteral("%d h %d min"), minutes / 60, minutes % 60);
}

QString SensorUseWidget::when(const QDateTime& date, const QDateTime& now)
{
    const QDateTime local = date.toLocalTime();
    // Compares local calendar days, not elapsed hours: a use that ended at 23:30 is already shown
    // with its weekday at 00:30.
    if (local.date() == now.toLocalTime().date())
        return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(date);
    // Six days in seconds. Within that span a past weekday cannot be today's name again, as it
    // would be after a full week.
    if (date.secsTo(now) < 518400)
        return DateTexts::skeleton(QStringLiteral("EEEjmm"))->format(date);
    return DateTexts::skeleton(QStringLiteral("dMMM"))->format(date);
}

QString SensorUseWidget::title(Sensor sensor)
{
    return sensor == Sensor::camera ? L(QStringLiteral("sensoruse.camera"), QStringLiteral("Camera"))
                                    : L(QStringLiteral("sensoruse.microphone"), QStringLiteral("Microphone"));
}

QString SensorUseWidget::symbol(Sensor sensor)
{
    return sensor == Sensor::camera ? QStringLiteral("video.fill") : QStringLiteral("mic.fill");
}

} // namespace qv
