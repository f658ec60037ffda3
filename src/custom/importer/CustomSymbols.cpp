/*
 * Finds a symbol name for loosely written text, using a fixed table of everyday words and a test
 * for which names exist. resolve takes text meant to name a symbol and tries ever looser readings
 * of it, while guess scans free text for the first known word. Both return only names that exists
 * accepts, so a table entry whose symbol is not available is passed over. That test is a callback
 * installed with setExists, or a built-in set while none is installed. The callback is shared
 * between threads and guarded by a lock; the tables are built once and then only read.
 */
#include "CustomSymbols.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <mutex>
#include <shared_mutex>

namespace qv::CustomSymbols {

namespace {

// Guards the callback returned by installed. Being local to a function, both statics are created
// on first use, so they are ready even when called during the start-up of other static objects.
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

// One symbol with the words that lead to it. Words have to be lower case, made of letters and
// digits only and in Latin-1: resolve and guess look up lower-case pieces split at other
// characters, so an entry with a space or dot would not be found.
struct AliasRow {
    const char* symbol;
    std::initializer_list<const char*> words;
};

// Words as people name pictures, to the symbol that shows them.
const AliasRow kAliases[] = {
    {"bitcoinsign.circle.fill", {"bitcoin", "btc", "crypto"}},
    {"diamond.fill", {"ethereum", "eth"}},
    {"dollarsign.circle.fill", {"dollar", "usd"}},
    {"banknote.fill", {"money"}},
    {"eurosign.circle.fill", {"euro", "eur"}},
    {"sterlingsign.circle.fill", {"pound"}},
    {"yensign.circle.fill", {"yen"}},
    {"dollarsign.arrow.circlepath", {"currency"}},
    {"chart.line.uptrend.xyaxis", {"stock", "stocks", "chart", "trending", "trendingup"}},
    {"chart.xyaxis.line", {"graph"}},
    {"cloud.sun.fill", {"weather"}},
    {"sun.max.fill", {"sun", "sunny"}},
    {"cloud.rain.fill", {"rain", "rainy"}},
    {"snowflake", {"snow"}},
    {"cloud.fill", {"cloudy", "cloud"}},
    {"cloud.bolt.rain.fill", {"storm"}},
    {"thermometer.medium", {"temperature", "thermometer"}},
    {"humidity.fill", {"humidity"}},
    {"umbrella.fill", {"umbrella"}},
    {"sunrise.fill", {"sunrise"}},
    {"sunset.fill", {"sunset"}},
    {"moon.fill", {"moon"}},
    {"moon.stars.fill", {"night", "space", "nasa"}},
    {"sparkles", {"stars", "sparkle", "ai"}},
    {"aqi.medium", {"air", "aqi"}},
    {"memorychip.fill", {"memory", "ram"}},
    {"cpu.fill", {"chip", "processor", "robot", "cpu"}},
    {"internaldrive.fill", {"disk", "storage", "harddrive", "ssd"}},
    {"battery.75percent", {"battery"}},
    {"network", {"network"}},
    {"globe", {"internet", "web", "world", "earth", "globe"}},
    {"arrow.down.circle.fill", {"download"}},
    {"arrow.up.circle.fill", {"upload"}},
    {"speedometer", {"speed"}},
    {"gauge.with.dots.needle.67percent", {"gauge"}},
    {"desktopcomputer", {"computer"}},
    {"laptopcomputer", {"laptop", "mac"}},
    {"server.rack", {"server"}},
    {"chevron.left.forwardslash.chevron.right", {"code", "github"}},
    {"arrow.triangle.branch", {"git"}},
    {"terminal.fill", {"terminal"}},
    {"ladybug.fill", {"bug"}},
    {"newspaper.fill", {"news", "newspaper", "hackernews", "hn"}},
    {"dot.radiowaves.up.forward", {"rss", "feed"}},
    {"doc.text.fill", {"article"}},
    {"quote.opening", {"quote", "quotes"}},
    {"book.fill", {"book", "read"}},
    {"books.vertical.fill", {"books"}},
    {"lightbulb.fill", {"idea", "lightbulb", "fact"}},
    {"brain.head.profile", {"brain"}},
    {"face.smiling.fill", {"joke", "smile"}},
    {"info.circle.fill", {"info"}},
    {"questionmark.circle.fill", {"question"}},
    {"drop.fill", {"water", "drop"}},
    {"cup.and.saucer.fill", {"coffee", "tea", "cup"}},
    {"fork.knife", {"food"}},
    {"flame.fill", {"fire", "flame"}},
    {"heart.fill", {"heart", "health"}},
    {"figure.walk", {"steps", "walk"}},
    {"figure.run", {"run", "fitness"}},
    {"dumbbell.fill", {"workout", "gym"}},
    {"bed.double.fill", {"sleep", "bed"}},
    {"pills.fill", {"pill", "medicine"}},
    {"scalemass.fill", {"weight"}},
    {"music.note", {"music", "song", "note", "spotify"}},
    {"speaker.wave.2.fill", {"audio", "sound", "volume"}},
    {"headphones", {"headphones"}},
    {"mic.fill", {"podcast"}},
    {"play.rectangle.fill", {"video", "youtube"}},
    {"film.fill", {"movie", "film"}},
    {"tv.fill", {"tv"}},
    {"gamecontroller.fill", {"game", "games", "gaming"}},
    {"photo.fill", {"photo", "image"}},
    {"camera.fill", {"camera", "instagram"}},
    {"clock.fill", {"time", "clock", "watch"}},
    {"alarm.fill", {"alarm"}},
    {"timer", {"timer"}},
    {"stopwatch.fill", {"stopwatch"}},
    {"hourglass", {"countdown", "hourglass"}},
    {"calendar", {"calendar", "date", "event"}},
    {"calendar.badge.clock", {"schedule"}},
    {"gift.fill", {"birthday", "gift", "christmas"}},
    {"party.popper.fill", {"party"}},
    {"beach.umbrella.fill", {"holiday", "vacation"}},
    {"location.fill", {"location"}},
    {"mappin.circle.fill", {"pin"}},
    {"map.fill", {"map"}},
    {"safari.fill", {"compass"}},
    {"airplane", {"travel", "flight", "plane", "airplane"}},
    {"car.fill", {"car"}},
    {"tram.fill", {"train"}},
    {"bus.fill", {"bus"}},
    {"bicycle", {"bike", "bicycle"}},
    {"ferry.fill", {"ship"}},
    {"paperplane.fill", {"rocket", "launch"}},
    {"antenna.radiowaves.left.and.right", {"iss", "satellite"}},
    {"house.fill", {"home", "house"}},
    {"person.fill", {"user", "person"}},
    {"person.2.fill", {"people", "followers", "subscribers"}},
    {"person.3.fill", {"team"}},
    {"person.crop.circle.fill", {"profile"}},
    {"gearshape.fill", {"settings", "gear"}},
    {"magnifyingglass", {"search"}},
    {"envelope.fill", {"mail", "email"}},
    {"message.fill", {"message"}},
    {"bubble.left.and.bubble.right.fill", {"chat", "reddit"}},
    {"phone.fill", {"phone"}},
    {"bell.fill", {"bell", "notification"}},
    {"star.fill", {"star", "stars2", "favorite"}},
    {"hand.thumbsup.fill", {"like"}},
    {"checkmark.circle.fill", {"check", "done"}},
    {"checklist", {"todo", "task", "tasks"}},
    {"list.bullet", {"list"}},
    {"exclamationmark.triangle.fill", {"warning"}},
    {"xmark.octagon.fill", {"error"}},
    {"arrow.clockwise", {"refresh", "reload"}},
    {"arrow.up", {"up"}},
    {"arrow.down", {"down"}},
    {"arrow.left", {"left"}},
    {"arrow.right", {"right"}},
    {"link", {"link"}},
    {"square.and.arrow.up", {"share"}},
    {"trash.fill", {"trash"}},
    {"lock.fill", {"lock"}},
    {"key.fill", {"key"}},
    {"shield.fill", {"shield"}},
    {"wifi", {"wifi"}},
    {"dot.radiowaves.left.and.right", {"bluetooth"}},
    {"power", {"power"}},
    {"bolt.fill", {"energy", "bolt", "electricity", "lightning"}},
    {"leaf.fill", {"leaf", "plant", "nature"}},
    {"tree.fill", {"tree"}},
    {"flag.fill", {"flag"}},
    {"trophy.fill", {"trophy"}},
    {"medal.fill", {"medal"}},
    {"sportscourt.fill", {"sport", "sports"}},
    {"soccerball", {"soccer"}},
    {"football.fill", {"football"}},
    {"basketball.fill", {"basketball"}},
    {"tennisball.fill", {"tennis"}},
    {"flag.checkered", {"f1", "race", "racing"}},
    {"cart.fill", {"cart"}},
    {"bag.fill", {"shop", "shopping", "store"}},
    {"tag.fill", {"tag"}},
    {"briefcase.fill", {"work", "job"}},
    {"building.2.fill", {"office"}},
    {"graduationcap.fill", {"school", "study"}},
    {"pencil", {"pencil", "edit"}},
    {"doc.fill", {"document", "file"}},
    {"folder.fill", {"folder"}},
    {"cat.fill", {"cat"}},
    {"dog.fill", {"dog"}},
    {"pawprint.fill", {"pet", "paw"}},
    {"bird.fill", {"bird"}},
    {"fish.fill", {"fish"}},
    {"eye.fill", {"eye"}},
    {"hand.raised.fill", {"hand"}},
    {"hand.wave.fill", {"wave"}},
    {"target", {"target", "goal"}},
    {"scope", {"focus"}},
    {"dice.fill", {"dice", "random"}},
    {"wand.and.stars", {"magic"}},
    {"percent", {"percent"}},
    {"number", {"number"}},
    {"plus.circle.fill", {"plus"}},
    {"minus.circle.fill", {"minus"}},
    {"plusminus.circle.fill", {"counter"}},
    {"at", {"twitter", "x"}},
    {"apple.logo", {"apple"}},
    {"book.closed.fill", {"wikipedia"}},
    {"waveform.path.ecg", {"earthquake", "pulse", "activity"}},
    {"wind", {"wind"}},
};

} // namespace

const QHash<QString, QString>& aliases()
{
    // Built on the first call; the language makes this initialisation thread-safe, and the table
    // is not changed afterwards, so readers need no lock.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Turns the rows round, from symbol to words into word to symbol. insert replaces an
        // earlier entry, so if a word stood in two rows the later row would win.
        for (const AliasRow& row : kAliases)
            for (const char* w : row.words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(row.symbol));
        return t;
    }();
    return table;
}

void setExists(Exists e)
{
    // Takes the lock exclusively, so it waits until calls to the old callback have finished before
    // replacing it. Passing an empty callback brings back the built-in set.
    std::unique_lock lock(existsLock());
    installed() = std::move(e);
}

bool exists(const QString& name)
{
    {
        // The callback runs while the shared lock is held. Several threads may be inside it at
        // once, so it has to cope with that, and it must not call setExists or exists itself,
        // since locking this mutex again on the same thread is undefined.
        std::shared_lock lock(existsLock());
        if (installed())
            return installed()(name);
    }
    // The fallback while no callback is installed: the symbols that the alias table leads to and
    // the three added below. The match is exact and case-sensitive, so "heart.fill" is found and
    // "heart" is not.
    static const QSet<QString> targets = [] {
        QSet<QString> s;
        for (const QString& v : aliases())
            s.insert(v);
        s.insert(QStringLiteral("square.dashed"));
        s.insert(QStringLiteral("square.grid.2x2.fill"));
        s.insert(QStringLiteral("circle.fill"));
        return s;
    }();
    return targets.contains(name);
}

// Goes from the strictest reading to the loosest and returns at the first hit, so the order of the
// steps decides the result. Blank text gives none. The examples below assume the built-in set.
std::optional<QString> resolve(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Tries the text untouched first, so that a correct name is not altered by the lower-casing
    // and replacing that follow.
    if (exists(t))
        return t;
    // Brings other spellings to the dotted form of symbol names: "Cloud_Rain-Fill" becomes
    // "cloud.rain.fill".
    QString s = t.toLower();
    s.replace(QLatin1Char('_'), QLatin1Char('.'));
    s.replace(QLatin1Char('-'), QLatin1Char('.'));
    s.replace(QLatin1Char(' '), QLatin1Char('.'));
    if (exists(s))
        return s;
    // Drops a leading label and starts again with the rest, so "sf.heart" is resolved as "heart".
    // Each call gets a shorter string, so the recursion ends; when the rest gives nothing, the
    // full text goes on to the steps below.
    for (const char* prefix : {"sf.", "sfsymbol.", "systemname.", "system."})
        if (s.startsWith(QLatin1String(prefix)))
            if (auto r = resolve(s.mid(qsizetype(qstrlen(prefix)))))
                return r;
    const auto without = [&](const char* part) { return QString(s).remove(QLatin1String(part)); };
    const auto with = [&](const char* from, const char* to) { return QString(s).replace(QLatin1String(from), QLatin1String(to)); };
    // Tries common variants in this order, and the first that exists wins: "info" fails as
    // "info.fill" but succeeds as "info.circle.fill", and "star.solid" becomes "star.fill". A
    // variant equal to s changed nothing and has already failed, so it is skipped.
    for (const QString& c : {s + QStringLiteral(".fill"), without(".fill"), s + QStringLiteral(".circle.fill"), without(".circle"),
                             without(".square"), without(".outline"), with(".filled", ".fill"), with(".solid", ".fill")})
        if (c != s && !c.isEmpty() && exists(c))
            return c;
    // Looks up the words joined together before trying them singly, so "hard drive" is found as
    // "harddrive" although neither half is in the table.
    if (const auto it = aliases().constFind(QString(s).remove(QLatin1Char('.'))); it != aliases().constEnd() && exists(*it))
        return *it;
    // As a last resort takes the first part, from the left, that is a known word: "red car" has no
    // entry for "red" and ends at "car.fill".
    for (const QString& part : s.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        if (const auto it = aliases().constFind(part); it != aliases().constEnd() && exists(*it))
            return *it;
    return std::nullopt;
}

// Searches the texts in the order given, so the most telling one should come first. Only alias
// words count here, not symbol names. "BTC/USD price" stops at "btc" and gives
// "bitcoinsign.circle.fill". With no known word, or an empty list, the result is none.
std::optional<QString> guess(const QStringList& texts)
{
    for (const QString& text : texts) {
        // Declared inside the loop, so the end of one text and the start of the next are not
        // joined into one word.
        QString word;
        const auto look = [&]() -> std::optional<QString> {
            if (word.isEmpty())
                return std::nullopt;
            const auto it = aliases().constFind(word.toLower());
            // Cleared whether or not the word is known, so that the next one starts empty. The
            // iterator points into the alias table and is not affected.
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
            // A character that is neither letter nor digit ends the word. Several in a row are
            // harmless, as look returns at once for an empty word.
            if (auto s = look())
                return s;
        }
        // Checks the word that runs up to the end of the text, which no separator has closed.
        if (auto s = look())
            return s;
    }
    return std::nullopt;
}

} // namespace qv::CustomSymbols
