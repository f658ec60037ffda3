#pragma once

#include "CustomSourceProbe.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomValueBag.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class CalendarService;
class MediaNowPlayingService;
class WeatherService;
struct WxLive;
class CustomStores;
class CustomSamplers;
class SystemDataService;
struct CalendarEventItem;
struct CustomRuntimeTasks;

// Keeps the data of custom widgets current: sources fetched on their
// schedule with back-off, confirmed files re-read when they change, the
// machine's readings sampled, sparkline values recorded. Tiles call
// `refresh` when shown and on each tick, then draw `bag` and `sourceState`.
// One state per source cache key, so widgets share fetches. Main thread only.
class CustomWidgetRuntime : public QObject {
    Q_OBJECT
public:
    struct SourceState {
        std::optional<CustomJSON> json;
        std::optional<QString> error;
        bool loading = false;
        std::optional<QDateTime> fetchedAt;
        std::optional<QDateTime> startedAt;
        int failures = 0;
        std::optional<int> lastStatus;
        bool fromDisk = false;
        std::optional<QDateTime> checkedAt;
        std::optional<CustomFileSource::Stamp> stamp;
        bool needsFile = false;
        // "host:port" of a host on this computer or its network that the user has not yet allowed.
        std::optional<QString> needsHost;
        bool operator==(const SourceState&) const = default;
    };

    // What tests change; the program runs with the defaults.
    struct Options {
        CustomStores* stores = nullptr;      // answer cache, history, choices, timers, alerts
        std::shared_ptr<CustomSourceProbe> probe; // none: a probe of its own
        std::function<QDateTime()> clock;    // none: the system clock
        double inFlightSeconds = 15;
        double fileCheckSeconds = 5;
        // The roots the samplers read (fake trees in tests).
        QString procRoot = QStringLiteral("/proc");
        QString sysRoot = QStringLiteral("/sys");
        bool samplers = true;
        SystemDataService* systemData = nullptr; // none: the process's one
        CalendarService* calendar = nullptr;     // none: no calendar list
        // What the media players play, made on first use (it follows the session bus).
        MediaNowPlayingService* (*nowPlaying)() = nullptr;
        WeatherService* weather = nullptr; // this computer's place; none: no weather values
        // The frontmost application's name and how many have a normal window;
        // none: no app values.
        std::function<std::pair<std::optional<QString>, int>()> apps;
    };

    static constexpr int memoryHistoryLength = 48;
    static constexpr double historyStep = 15;

    explicit CustomWidgetRuntime(Options options, QObject* parent = nullptr);
    ~CustomWidgetRuntime() override;

    void refresh(const CustomWidgetDefinition& definition, const QDateTime& now);
    std::optional<SourceState> sourceState(const CustomWidgetDefinition& definition) const;
    CustomValueBag bag(const CustomWidgetDefinition& definition, const QDateTime& now) const;

    void seed(const CustomSource& source, const CustomJSON& json);
    void seed(const CustomSource& source, const QString& error);
    void forceReload(const CustomSource& source);
    // Every source of the widget fetched or read again at once.
    void forceReload(const CustomWidgetDefinition& definition);

    // A sparkline's values, oldest first; `span` "day", "week" or "month"
    // reads the long history, anything else the last 48 values in memory.
    QList<double> history(const QString& key, const std::optional<QString>& span) const;
    static QString historyKey(const CustomWidgetDefinition& definition, int row, int index);
    // Raised by one for every value a history takes, so that charts redraw.
    quint64 historyRevision() const { return m_historyRevision; }
    // Grows whenever what this runtime holds for the definition's values may
    // read otherwise: its sources' states, the readings and histories it
    // shows; the same number means the same values from here. Without a
    // definition, for every definition.
    quint64 revision(const CustomWidgetDefinition& definition) const;
    quint64 revision() const;
    void discard(const QUuid& id);
    // The definition's sources with the current picks of its choices.
    QList<CustomSource> liveSources(const CustomWidgetDefinition& definition) const;

    // The stored state of a key, for tests and the checkup.
    std::optional<SourceState> state(const QString& cacheKey) const;
    // The calendar list as the "events" document: coming events, at most 20.
    static CustomJSON eventsDocument(const QList<CalendarEventItem>& events, const QDateTime& now);
    static QString hostName();
    // A forecast as custom widgets read it, at `now`.
    static CustomAppValues::Weather weatherValues(const WxLive& live, const QDateTime& now);
    CustomSamplers& samplers() const { return *m_samplers; }

    // "This widget asks HOST on this computer or its network. Allow it?"
    static QString allowHostMessage(const QString& host);

signals:
    // A source state, a reading or a history changed: tiles redraw.
    void changed();

private:
    friend struct CustomRuntimeTasks;
    void fetchIfDue(const CustomSource& source, const QDateTime& now);
    void checkFileIfDue(const CustomSource& source, const QDateTime& now);
    void recordHistory(const CustomWidgetDefinition& definition, const QDateTime& now);
    void store(const QString& key, SourceState state);
    QDateTime current() const;
    bool isConfirmedFile(const CustomWidgetDefinition& definition, const CustomSource& source) const;
    void applyAnswer(const QString& key, quint64 generation, const CustomSourceProbe::Result& result);
    enum class FileOutcome { read, failed, unchanged };
    void applyFile(const QString& key, quint64 generation, FileOutcome outcome, std::optional<CustomJSON> json,
                   std::optional<CustomFileSource::Stamp> stamp, std::optional<QString> error);
    quint64 nextGeneration(const QString& key);

    Options m_options;
    std::shared_ptr<CustomSourceProbe> m_probe;
    std::unique_ptr<CustomSamplers> m_samplers;
    QHash<QString, SourceState> m_sources;
    QHash<QString, quint64> m_generation;
    QHash<QString, QList<double>> m_histories;
    QHash<QString, QDateTime> m_lastHistorySample;
    quint64 m_historyRevision = 0;
    quint64 m_sourcesRevision = 0;
    mutable QDateTime m_uptimeAt;
    mutable double m_uptime = 0;
};

} // namespace qv
