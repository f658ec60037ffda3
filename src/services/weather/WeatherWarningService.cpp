/*
 * Fetches official warnings for a coordinate from one of two public servers and keeps the latest
 * list under a rounded place key. ensure() decides whether an ask is due and starts run(), which
 * awaits the fetch function, stores a changed list and emits warningsChanged(). current() then
 * filters and sorts the stored list for a given time. The two parsers turn their server's GeoJSON
 * into the same WeatherWarning type. A fetch or parse that yields none has failed, while an empty
 * list is a valid answer without warnings.
 */
#include "services/weather/WeatherWarningService.h"

#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"

#include <QPointer>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <algorithm>

namespace qv {

using Json = nlohmann::json;

WeatherWarningService& WeatherWarningService::shared()
{
    static WeatherWarningService* service = new WeatherWarningService; // process lifetime
    return *service;
}

// An empty function selects the static fetch(). Its name is qualified because the parameter hides
// it inside the initialiser.
WeatherWarningService::WeatherWarningService(Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_fetch(fetch ? std::move(fetch) : Fetch(&WeatherWarningService::fetch))
{
}

// Two decimals let close neighbours share one entry: 52.5201, 13.4049 becomes "52.52,13.40". The
// request itself uses the unrounded coordinate of whoever asked first.
QString WeatherWarningService::key(double latitude, double longitude)
{
    return QString::asprintf("%.2f,%.2f", latitude, longitude);
}

// Tests two latitude and longitude boxes, edges included. They are rectangles, not borders: Prague
// (50.08, 14.44) falls in the first box, while Anchorage (61.2, -149.9) is in neither and gets
// none.
std::optional<RainRadarProvider> WeatherWarningService::provider(double latitude, double longitude)
{
    if (latitude >= 46.4 && latitude <= 55.8 && longitude >= 4.6 && longitude <= 16.0)
        return RainRadarProvider::dwd;
    if (latitude >= 24.4 && latitude <= 49.4 && longitude >= -125.0 && longitude <= -66.9)
        return RainRadarProvider::noaa;
    return std::nullopt;
}

void WeatherWarningService::ensure(double latitude, double longitude, const QDateTime& now)
{
    const auto source = provider(latitude, longitude);
    if (!source)
        return;
    const QString k = key(latitude, longitude);
    if (m_loading.contains(k))
        return;
    // The age is measured from when the last ask began, not from when its answer came.
    if (const auto it = m_lastAsked.constFind(k); it != m_lastAsked.constEnd() && it->secsTo(now) < 600)
        return;
    // Both records are made before run() is called, because the coroutine starts at once. If the
    // fetch finished without suspending, run() would remove the loading mark before it was set,
    // and the place would stay blocked.
    m_loading.insert(k);
    m_lastAsked.insert(k, now);
    run(*source, latitude, longitude, k, now);
}

// The key and the time are taken by value so that they live in the coroutine's frame; references
// to the caller's variables would dangle after the first suspension.
QCoro::Task<> WeatherWarningService::run(RainRadarProvider source, double latitude, double longitude, QString k, QDateTime now)
{
    QPointer<WeatherWarningService> self(this);
    const std::optional<Warnings> list = co_await m_fetch(source, latitude, longitude);
    // The service may be destroyed while the fetch is pending, so no member is touched before this
    // check.
    if (!self)
        co_return;
    m_loading.remove(k);
    if (!list) {
        // An ask made at 12:00:00 is recorded as 11:52:00, so the 600 s in ensure() are over at
        // 12:02:00. Warnings stored earlier stay in place.
        m_lastAsked.insert(k, now.addSecs(-480)); // due again 120 s after the failed ask
        co_return;
    }
    // contains() is needed because value() also returns an empty list for an unknown key. Without
    // it, a first answer with no warnings would pass as unchanged and never be stored or
    // announced.
    if (m_warnings.contains(k) && m_warnings.value(k) == *list)
        co_return;
    m_warnings.insert(k, *list);
    emit warningsChanged();
}

WeatherWarningService::Warnings WeatherWarningService::current(double latitude, double longitude, const QDateTime& now) const
{
    Warnings out;
    // A warning without an end is kept, and one ending exactly at `now` is dropped. One that has
    // not started yet is also returned.
    for (const WeatherWarning& w : m_warnings.value(key(latitude, longitude)))
        if (!w.until || *w.until > now)
            out.append(w);
    // The stable sort leaves warnings of equal severity and start in the order the server sent
    // them.
    std::stable_sort(out.begin(), out.end(), [](const WeatherWarning& a, const WeatherWarning& b) {
        if (a.severity != b.severity)
            return a.severity > b.severity;
        // With both starts missing this gives false in either direction, so the two count as
        // equal, as the sort requires.
        if (!a.from || !b.from)
            return !a.from && b.from; // a missing start counts as the distant past
        return *a.from < *b.from;
    });
    return out;
}

QUrl WeatherWarningService::url(RainRadarProvider source, double latitude, double longitude)
{
    const auto lat = WeatherFetch::fixed(latitude, 4);
    const auto lon = WeatherFetch::fixed(longitude, 4);
    // A coordinate that cannot be written as a number yields an empty address, which fetch()
    // reports as a failure.
    if (!lat || !lon)
        return QUrl();
    if (source == RainRadarProvider::noaa) {
        return WeatherFetch::address(WeatherHosts::origin(WeatherHosts::Host::nws), QStringLiteral("/alerts/active"), {
            {QStringLiteral("status"), QStringLiteral("actual")},
            {QStringLiteral("point"), *lat + QLatin1Char(',') + *lon},
        });
    }
    // Latitude comes first in both requests, followed by a comma for NWS and by a space inside
    // this filter's POINT.
    return WeatherFetch::address(WeatherHosts::origin(WeatherHosts::Host::dwd), QStringLiteral("/geoserver/dwd/ows"), {
        {QStringLiteral("service"), QStringLiteral("WFS")},
        {QStringLiteral("version"), QStringLiteral("2.0.0")},
        {QStringLiteral("request"), QStringLiteral("GetFeature")},
        {QStringLiteral("typeName"), QStringLiteral("dwd:Warnungen_Gemeinden")},
        {QStringLiteral("outputFormat"), QStringLiteral("application/json")},
        {QStringLiteral("count"), QStringLiteral("12")},
        {QStringLiteral("propertyName"), QStringLiteral("EVENT,HEADLINE,SEVERITY,ONSET,EXPIRES,EC_GROUP,DESCRIPTION,IDENTIFIER")},
        {QStringLiteral("CQL_FILTER"), QStringLiteral("INTERSECTS(THE_GEOM, POINT(%1 %2))").arg(*lat, *lon)},
    });
}

QCoro::Task<std::optional<WeatherWarningService::Warnings>> WeatherWarningService::fetch(RainRadarProvider source, double latitude,
                                                                                        double longitude)
{
    const QUrl address = url(source, latitude, longitude);
    if (address.isEmpty())
        co_return std::nullopt;
    WeatherRequest request = WeatherFetch::request(address, 20000, WeatherFetch::WarningsCap);
    request.exactly200 = true;
    request.headers = {{"User-Agent", "Quorvane"}, {"Accept", "application/geo+json, application/json"}};
    const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
    if (reply.error)
        co_return std::nullopt;
    co_return source == RainRadarProvider::dwd ? parseDWD(reply.body) : parseNWS(reply.body);
}

namespace {

std::optional<QString> text(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> nonEmpty(const Json& object, const char* key)
{
    auto t = text(object, key);
    return t && !t->isEmpty() ? t : std::nullopt;
}

// An unreadable date counts as a missing one, so it costs the warning that date and not its place
// in the list.
std::optional<QDateTime> dateOf(const Json& object, const char* key)
{
    const auto t = text(object, key);
    return t ? WeatherWarningService::date(*t) : std::nullopt;
}

// The features of an answer, or none when it is not the expected shape.
const Json* features(const Json& root)
{
    // The parsers turn exceptions off, so broken JSON arrives here as a discarded value.
    if (root.is_discarded() || !root.is_object())
        return nullptr;
    const auto it = root.find("features");
    if (it == root.end() || !it->is_array())
        return nullptr;
    // A single feature that is not an object rejects the whole answer. An empty array passes and
    // leads to an empty list.
    for (const Json& f : *it)
        if (!f.is_object())
            return nullptr;
    // The pointer leads into `root`, which must outlive its use.
    return &*it;
}

} // namespace

std::optional<WeatherWarningService::Warnings> WeatherWarningService::parseDWD(const QByteArray& body)
{
    return parseDWD(body, Localization::localeName().toLower().startsWith(QLatin1String("de")));
}

std::optional<WeatherWarningService::Warnings> WeatherWarningService::parseDWD(const QByteArray& body, bool german)
{
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    const Json* list = features(root);
    if (!list)
        return std::nullopt;
    Warnings out;
    QSet<QString> seen;
    for (const Json& f : *list) {
        const auto p = f.find("properties");
        if (p == f.end() || !p->is_object())
            continue;
        const auto event = nonEmpty(*p, "EVENT");
        if (!event)
            continue;
        // The id falls back from the property to the feature's own id and then to the event name.
        // Repeats are dropped and the first stays, so two features with no id and the same event
        // become one warning.
        QString id = text(*p, "IDENTIFIER").value_or(text(f, "id").value_or(*event));
        if (seen.contains(id))
            continue;
        seen.insert(id);
        WeatherWarning w;
        w.id = id;
        w.title = germanTitle(*event, text(*p, "EC_GROUP"), german);
        w.severity = severity(text(*p, "SEVERITY").value_or(QString()));
        w.detail = nonEmpty(*p, "DESCRIPTION");
        w.from = dateOf(*p, "ONSET");
        w.until = dateOf(*p, "EXPIRES");
        w.source = QStringLiteral("DWD");
        out.append(w);
    }
    return out;
}

std::optional<WeatherWarningService::Warnings> WeatherWarningService::parseNWS(const QByteArray& body)
{
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    const Json* list = features(root);
    if (!list)
        return std::nullopt;
    Warnings out;
    for (const Json& f : *list) {
        const auto p = f.find("properties");
        if (p == f.end() || !p->is_object())
            continue;
        const auto event = nonEmpty(*p, "event");
        if (!event)
            continue;
        WeatherWarning w;
        w.detail = nonEmpty(*p, "headline");
        w.id = text(*p, "id").value_or(*event);
        w.severity = severity(text(*p, "severity").value_or(QString()));
        w.from = dateOf(*p, "onset");
        // The second field is used when the first is absent and also when its date cannot be read;
        // the end below works the same way.
        if (!w.from)
            w.from = dateOf(*p, "effective");
        w.until = dateOf(*p, "ends");
        if (!w.until)
            w.until = dateOf(*p, "expires");
        w.title = *event;
        w.source = QStringLiteral("NWS");
        out.append(w);
    }
    return out;
}

std::optional<QDateTime> WeatherWarningService::date(const QString& value)
{
    // Qt's ISO reader also takes a bare date or a time without a zone.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    // The pattern checks the form and isValid() the values: month 13 fits the pattern but still
    // gives none.
    if (value.isEmpty() || !form.match(value).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Ignores case; an unknown or empty word counts as minor, so a warning is not lost over its
// severity.
WeatherWarning::Severity WeatherWarningService::severity(const QString& word)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("extreme")) return WeatherWarning::Severity::extreme;
    if (lower == QLatin1String("severe")) return WeatherWarning::Severity::severe;
    if (lower == QLatin1String("moderate")) return WeatherWarning::Severity::moderate;
    return WeatherWarning::Severity::minor;
}

QString WeatherWarningService::germanTitle(const QString& event, const std::optional<QString>& group, bool german)
{
    // Events of one to three letters keep their capitals, as "UV" does; longer ones keep only the
    // first, so "FROST" becomes "Frost".
    const QString display = event.size() < 4 ? event : event.left(1) + event.mid(1).toLower();
    if (german)
        return display;
    const QString g = group.value_or(QString()).toUpper();
    struct Entry { const char* group; const char* key; const char* english; };
    static const Entry table[] = {
        {"FROST", "warning.frost", "Frost"},
        {"SLIPPERINESS", "warning.ice", "Icy roads"},
        {"GLAZE", "warning.ice", "Icy roads"},
        {"WIND", "warning.wind", "Wind"},
        {"THUNDERSTORM", "warning.thunderstorm", "Thunderstorm"},
        {"RAIN", "warning.rain", "Heavy rain"},
        {"SNOWFALL", "warning.snow", "Snow"},
        {"SNOWDRIFT", "warning.snow", "Snow"},
        {"FOG", "warning.fog", "Fog"},
        {"HEAT", "warning.heat", "Heat"},
        {"UV", "warning.uv", "Strong UV"},
        {"THAW", "warning.thaw", "Thaw"},
        {"HAIL", "warning.hail", "Hail"},
        {"TORNADO", "warning.tornado", "Tornado"},
    };
    for (const Entry& e : table)
        if (g == QLatin1String(e.group))
            return L(QString::fromLatin1(e.key), QString::fromLatin1(e.english));
    // A missing or unlisted group leaves the server's own event text as the title.
    return display;
}

} // namespace qv
