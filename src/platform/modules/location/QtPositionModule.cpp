/*
 * Delivers positions from Qt Positioning, either live from the system's default source or replayed
 * from an NMEA recording. The module's open() picks the source and wraps it in an object that
 * turns Qt's signals into calls on the caller's PositionEvents. Requests return at once, and
 * results or failures arrive later through those events.
 */
#include "platform/ModuleEntry.h"
#include "platform/PositionModule.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace qv::platform {

namespace {

// Errors without a case of their own become `other`; the raw code travels beside it in the
// failed() call.
LocationProvider::Failure failureOf(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return LocationProvider::Failure::denied;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return LocationProvider::Failure::locationUnknown;
    default:
        return LocationProvider::Failure::other;
    }
}

class QtPositionSource final : public PositionSource {
public:
    QtPositionSource(std::unique_ptr<QFile> recording, std::unique_ptr<QGeoPositionInfoSource> source, PositionEvents events)
        : m_recording(std::move(recording))
        , m_source(std::move(source))
        , m_events(std::move(events))
    {
        // The source is also the context object of both connections, so they end with it and
        // cannot outlive the captured `this`.
        QGeoPositionInfoSource* s = m_source.get();
        QObject::connect(s, &QGeoPositionInfoSource::positionUpdated, s, [this](const QGeoPositionInfo& info) {
            const QGeoCoordinate at = info.coordinate();
            // An update without a usable coordinate is reported as a failure. The -1 stands apart
            // from Qt's own error codes, which start at 0.
            if (!info.isValid() || !at.isValid())
                m_events.failed(LocationProvider::Failure::noFix, -1);
            else
                m_events.position(at.latitude(), at.longitude());
        });
        QObject::connect(s, &QGeoPositionInfoSource::errorOccurred, s, [this](QGeoPositionInfoSource::Error error) {
            m_events.failed(failureOf(error), int(error));
        });
    }
    // The source goes before the recording it reads.
    ~QtPositionSource() override { m_source.reset(); }

    void requestUpdate() override { m_source->requestUpdate(); }
    void startUpdates() override { m_source->startUpdates(); }
    void stopUpdates() override { m_source->stopUpdates(); }

private:
    // May be null, as it is for a live source.
    std::unique_ptr<QFile> m_recording;
    std::unique_ptr<QGeoPositionInfoSource> m_source;
    PositionEvents m_events;
};

class QtPositionModule final : public PositionModule {
public:
    // Returns null when the recording can't be opened or the system offers no source. An empty
    // `nmea` selects the live source.
    std::unique_ptr<PositionSource> open(const QString& nmea, PositionEvents events) override
    {
        std::unique_ptr<QFile> file;
        std::unique_ptr<QGeoPositionInfoSource> source;
        if (!nmea.isEmpty()) {
            file = std::make_unique<QFile>(nmea);
            if (!file->open(QIODevice::ReadOnly))
                return nullptr;
            // Simulation mode replays the fixes at the pace of their recorded times.
            auto recorded = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
            // The source does not own its device, so the file is handed over alongside it below.
            recorded->setDevice(file.get());
            source = std::move(recorded);
        } else {
            // The desktop id lets GeoClue's agent name the application that asks.
            source.reset(QGeoPositionInfoSource::createDefaultSource({{QStringLiteral("desktopId"), QStringLiteral("quorvane")}}, nullptr));
            if (!source)
                return nullptr;
            // About a kilometre is all the weather needs.
            source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
        }
        return std::make_unique<QtPositionSource>(std::move(file), std::move(source), std::move(events));
    }
};

} // namespace

} // namespace qv::platform

QV_MODULE(qv::platform::PositionModule, qv::platform::QtPositionModule)
