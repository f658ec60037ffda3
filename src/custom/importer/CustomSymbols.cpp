#include "CustomSymbols.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <mutex>
#include <shared_mutex>

namespace qv::CustomSymbols {

namespace {

std::shared_mutex& existsLock()
{
    static std::shared_mutex lock;
    return lock;
}

Exists& installed()
{
    static Exists e;
    return e;
}

const QHash<QString, QString>& emoji()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("🔥"), QStringLiteral("flame.fill")},       {QStringLiteral("☀️"), QStringLiteral("sun.max.fill")},
        {QStringLiteral("☀"), QStringLiteral("sun.max.fill")},      {QStringLiteral("🌧️"), QStringLiteral("cloud.rain.fill")},
        {QStringLiteral("🌧"), QStringLiteral("cloud.rain.fill")},  {QStringLiteral("☁️"), QStringLiteral("cloud.fill")},
        {QStringLiteral("⚡"), QStringLiteral("bolt.fill")},        {QStringLiteral("❤️"), QStringLiteral("heart.fill")},
        {QStringLiteral("❤"), QStringLiteral("heart.fill")},        {QStringLiteral("⭐"), QStringLiteral("star.fill")},
        {QStringLiteral("⏰"), QStringLiteral("clock.fill")},       {QStringLiteral("🕒"), QStringLiteral("clock.fill")},
        {QStringLiteral("📅"), QStringLiteral("calendar")},         {QStringLiteral("🗓️"), QStringLiteral("calendar")},
        {QStringLiteral("💧"), QStringLiteral("drop.fill")},        {QStringLiteral("🌡️"), QStringLiteral("thermometer.medium")},
        {QStringLiteral("🎵"), QStringLiteral("music.note")},       {QStringLiteral("📰"), QStringLiteral("newspaper.fill")},
        {QStringLiteral("💰"), QStringLiteral("banknote")},         {QStringLiteral("₿"), QStringLiteral("bitcoinsign.circle.fill")},
        {QStringLiteral("🏠"), QStringLiteral("house.fill")},       {QStringLiteral("✅"), QStringLiteral("checkmark.circle.fill")},
        {QStringLiteral("📈"), QStringLiteral("chart.line.uptrend.xyaxis")}, {QStringLiteral("🔋"), QStringLiteral("battery.100")},
        {QStringLiteral("🌙"), QStringLiteral("moon.fill")},        {QStringLiteral("⚽"), QStringLiteral("soccerball")},
    };
    return table;
}

} // namespace

const QHash<QString, QString>& aliases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&](const char* target, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(target));
        };
        add("bitcoinsign.circle.fill", {"bitcoin", "btc", "crypto", "cryptocurrency", "bitcoinsign"});
        add("eurosign.circle.fill", {"euro", "eur", "eurosign"});
        add("banknote", {"money", "cash", "dollar", "usd", "dollarsign", "price", "currency"});
        add("sun.max.fill", {"sun", "sunny", "weather", "clear", "sunshine"});
        add("cloud.fill", {"cloud", "cloudy", "clouds"});
        add("cloud.rain.fill", {"rain", "rainy", "showers"});
        add("cloud.snow.fill", {"snow", "snowy"});
        add("cloud.bolt.fill", {"storm", "thunder", "thunderstorm", "lightning"});
        add("wind", {"wind", "windy", "breeze"});
        add("thermometer.medium", {"temperature", "temp", "thermometer", "heat", "degrees"});
        add("drop.fill", {"water", "humidity", "drop", "droplet"});
        add("cpu", {"cpu", "processor", "chip", "computer"});
        add("memorychip", {"memory", "ram"});
        add("internaldrive", {"disk", "drive", "storage", "ssd", "hdd"});
        add("wifi", {"wifi", "wireless", "internet"});
        add("network", {"network", "lan", "ethernet"});
        add("battery.100", {"battery", "power", "charge"});
        add("clock.fill", {"clock", "time", "hour", "watch"});
        add("timer", {"timer", "countdown"});
        add("stopwatch", {"stopwatch"});
        add("hourglass", {"hourglass", "wait"});
        add("calendar", {"calendar", "date", "day", "event", "events", "schedule", "agenda"});
        add("checklist", {"checklist", "todo", "todos", "tasks", "task", "list"});
        add("checkmark.circle.fill", {"check", "done", "ok", "success", "complete"});
        add("chart.bar.fill", {"chart", "bars", "stats", "statistics", "barchart"});
        add("chart.line.uptrend.xyaxis", {"stock", "stocks", "trend", "graph", "market", "growth"});
        add("chart.pie.fill", {"pie", "piechart", "donut", "share"});
        add("gauge.medium", {"gauge", "speed", "meter", "dashboard"});
        add("newspaper.fill", {"news", "newspaper", "headlines", "feed", "rss", "article"});
        add("globe", {"globe", "world", "earth", "web", "website"});
        add("house.fill", {"home", "house"});
        add("location.fill", {"location", "place", "map", "gps", "pin"});
        add("heart.fill", {"heart", "love", "health", "favorite", "favourite"});
        add("star.fill", {"star", "rating", "favorites"});
        add("flame.fill", {"fire", "flame", "hot", "streak", "calories"});
        add("bolt.fill", {"bolt", "energy", "electricity", "zap"});
        add("leaf.fill", {"leaf", "nature", "plant", "eco", "green"});
        add("moon.fill", {"moon", "night", "sleep"});
        add("music.note", {"music", "song", "audio", "spotify"});
        add("person.fill", {"person", "user", "profile", "account", "people"});
        add("bell.fill", {"bell", "alert", "notification", "reminder", "alarm"});
        add("gearshape.fill", {"settings", "gear", "config", "preferences"});
        add("lock.fill", {"lock", "secure", "security", "password"});
        add("cart.fill", {"cart", "shopping", "shop", "store"});
        add("fork.knife", {"food", "restaurant", "meal", "lunch", "dinner"});
        add("cup.and.saucer.fill", {"coffee", "tea", "cafe", "break"});
        add("bicycle", {"bike", "bicycle", "cycling"});
        add("figure.walk", {"walk", "steps", "walking", "fitness"});
        add("soccerball", {"football", "soccer", "sport", "sports", "match"});
        add("tram.fill", {"train", "tram", "transit", "bus", "metro"});
        add("paperplane.fill", {"send", "mail", "message", "telegram"});
        add("book.fill", {"book", "books", "reading", "library"});
        add("doc.text.fill", {"document", "file", "doc", "note", "notes", "text"});
        add("folder.fill", {"folder", "files"});
        add("photo.fill", {"photo", "image", "picture", "camera"});
        add("lightbulb.fill", {"idea", "light", "lamp", "bulb", "tip"});
        add("plus.circle.fill", {"plus", "add", "counter", "increment"});
        add("info.circle.fill", {"info", "information", "about"});
        add("exclamationmark.triangle.fill", {"warning", "danger", "error", "caution"});
        add("magnifyingglass", {"search", "find", "lookup"});
        add("link", {"link", "url"});
        add("terminal", {"terminal", "shell", "console", "code"});
        add("target", {"goal", "target", "aim"});
        add("briefcase.fill", {"work", "job", "business", "office"});
        add("creditcard", {"card", "payment", "credit", "bank"});
        add("sum", {"total", "sum"});
        add("percent", {"percent", "percentage"});
        add("square.grid.2x2.fill", {"grid", "widget", "apps", "dashboard2"});
        add("circle.fill", {"dot", "circle", "status"});
        add("trash.fill", {"trash", "delete", "bin"});
        add("play.fill", {"play", "start"});
        add("pause.fill", {"pause"});
        add("stop.fill", {"stop"});
        add("key.fill", {"key"});
        add("flag.fill", {"flag", "milestone"});
        add("bookmark.fill", {"bookmark"});
        add("pawprint.fill", {"pet", "dog", "cat", "paw"});
        add("megaphone.fill", {"announcement", "megaphone", "loud"});
        add("sparkles", {"sparkles", "magic", "ai", "new"});
        add("umbrella.fill", {"umbrella"});
        add("sunrise.fill", {"sunrise", "dawn", "morning"});
        add("sunset.fill", {"sunset", "dusk", "evening"});
        add("headphones", {"headphones", "podcast"});
        add("gamecontroller.fill", {"game", "games", "gaming"});
        add("tv.fill", {"tv", "television", "movie", "movies"});
        add("scalemass", {"weight", "scale"});
        add("ruler", {"ruler", "length", "distance", "measure"});
        add("building.columns", {"government", "museum", "university"});
        add("airplane", {"flight", "plane", "airplane", "travel"});
        return t;
    }();
    return table;
}

void setExists(Exists e)
{
    std::unique_lock lock(existsLock());
    installed() = std::move(e);
}

bool exists(const QString& name)
{
    {
        std::shared_lock lock(existsLock());
        if (installed())
            return installed()(name);
    }
    static const QSet<QString> targets = [] {
        QSet<QString> s;
        for (const QString& v : aliases())
            s.insert(v);
        s.insert(QStringLiteral("square.dashed"));
        return s;
    }();
    return targets.contains(name);
}

std::optional<QString> resolve(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (exists(t))
        return t;
    if (const auto it = emoji().constFind(t); it != emoji().constEnd())
        return *it;
    QString name = t.toLower();
    for (const char* prefix : {"sf:", "sf.", "symbol:", "icon:", "systemimage:", "mdi:", "fa-", "fa:"})
        if (name.startsWith(QLatin1String(prefix)))
            name = name.mid(int(qstrlen(prefix)));
    name.replace(QLatin1Char('_'), QLatin1Char('.'));
    name.replace(QLatin1Char('-'), QLatin1Char('.'));
    name.replace(QLatin1Char(' '), QLatin1Char('.'));
    if (exists(name))
        return name;
    for (const char* suffix : {".fill", ""}) {
        const QString filled = name + QLatin1String(suffix);
        if (exists(filled))
            return filled;
    }
    QString word = name;
    word.remove(QLatin1Char('.'));
    if (const auto it = aliases().constFind(word); it != aliases().constEnd() && exists(*it))
        return *it;
    // The first part that names something ("bitcoin.price" is the bitcoin sign).
    for (const QString& part : name.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        if (const auto it = aliases().constFind(part); it != aliases().constEnd() && exists(*it))
            return *it;
    return std::nullopt;
}

std::optional<QString> guess(const QStringList& texts)
{
    for (const QString& text : texts) {
        QString word;
        const auto look = [&]() -> std::optional<QString> {
            if (word.isEmpty())
                return std::nullopt;
            const auto it = aliases().constFind(word.toLower());
            word.clear();
            if (it != aliases().constEnd() && exists(*it))
                return *it;
            return std::nullopt;
        };
        for (const QChar c : text) {
            if (c.isLetterOrNumber()) {
                word += c;
                continue;
            }
            if (auto s = look())
                return s;
        }
        if (auto s = look())
            return s;
    }
    return std::nullopt;
}

} // namespace qv::CustomSymbols
