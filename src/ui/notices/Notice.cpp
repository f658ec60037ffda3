/*
 * Turns one JSON object of the feed into a Notice and holds the small parsers and name tables this
 * needs. The readers below take one field each and throw Rejected at a value they cannot accept;
 * Notice::read catches that and returns none with the reason. A missing or null field is not an
 * error, except for a notice's id and an action's kind. Most names are matched through rawValue,
 * so the spelling of each enumerator stands in one place. Choosing a language and parsing the
 * accent colour happen later, on the finished value.
 */
#include "ui/notices/Notice.h"

#include <QRegularExpression>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

using Json = nlohmann::ordered_json;

// A reading failure: the description of the first value that could not be read.
struct Rejected {
    QString why;
};

QString text(const std::string& s) { return QString::fromStdString(s); }

// The value under `key`, or none when it is missing or null.
const Json* field(const Json& object, const char* key)
{
    // The returned pointer refers into `object`, so it may be used only as long as that JSON value
    // lives.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString typeError(const char* key, const char* expected)
{
    return QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected));
}

std::optional<QString> optionalText(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw Rejected{typeError(key, "a text")};
    return text(v->get_ref<const std::string&>());
}

std::optional<qint64> optionalInteger(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        return std::nullopt;
    // Unsigned numbers come first because is_number_integer is true for them too, and one above
    // the qint64 maximum would turn negative when converted. A number written with a fraction,
    // even 7.0, is held as floating point and is rejected further down.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw Rejected{typeError(key, "a 64-bit integer")};
        return qint64(u);
    }
    if (!v->is_number_integer())
        throw Rejected{typeError(key, "an integer")};
    return v->get<qint64>();
}

std::optional<bool> optionalBool(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw Rejected{typeError(key, "true or false")};
    return v->get<bool>();
}

QStringList textList(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        return {};
    if (!v->is_array())
        throw Rejected{typeError(key, "a list")};
    QStringList out;
    out.reserve(qsizetype(v->size()));
    for (const Json& e : *v) {
        // One element of another type fails the whole list, so a filter is never applied in part.
        if (!e.is_string())
            throw Rejected{typeError(key, "a list of texts")};
        out << text(e.get_ref<const std::string&>());
    }
    return out;
}

LocalizedText textMap(const Json& object, const char* key)
{
    const Json* v = field(object, key);
    if (!v)
        return {};
    if (!v->is_object())
        throw Rejected{typeError(key, "a text map")};
    // LocalizedText is a QMap, so the order of the feed is lost and the entries are sorted by
    // language tag; the last fallback of Notice::localized depends on that order.
    LocalizedText out;
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (!it->is_string())
            throw Rejected{typeError(key, "a text map")};
        out.insert(text(it.key()), text(it->get_ref<const std::string&>()));
    }
    return out;
}

std::optional<QDateTime> optionalInstant(const Json& object, const char* key)
{
    const auto raw = optionalText(object, key);
    if (!raw)
        return std::nullopt;
    auto instant = noticeInstant(*raw);
    // A date that is present but unreadable rejects the notice; treating it as missing would turn
    // a mistyped endsAt into a notice without an end.
    if (!instant)
        throw Rejected{QStringLiteral("bad date ") + *raw};
    return instant;
}

void requireObject(const Json& v, const char* what)
{
    if (!v.is_object())
        throw Rejected{QStringLiteral("%1 is not an object").arg(QLatin1String(what))};
}

Notice::Audience readAudience(const Json& o)
{
    requireObject(o, "the audience");
    // Missing lists stay empty and missing bounds stay unset. A field of the wrong type throws
    // through readNotice and costs the whole notice, unlike a bad field in an action.
    Notice::Audience a;
    a.channels = textList(o, "channels");
    a.minVersion = optionalText(o, "minVersion");
    a.maxVersion = optionalText(o, "maxVersion");
    a.languages = textList(o, "languages");
    a.minDaysInstalled = optionalInteger(o, "minDaysInstalled");
    a.maxDaysInstalled = optionalInteger(o, "maxDaysInstalled");
    a.hasWidgets = textList(o, "hasWidgets");
    a.lacksWidgets = textList(o, "lacksWidgets");
    a.minWidgets = optionalInteger(o, "minWidgets");
    a.maxWidgets = optionalInteger(o, "maxWidgets");
    a.updatedOnly = optionalBool(o, "updatedOnly").value_or(false);
    return a;
}

Notice::Frequency readFrequency(const Json& o)
{
    requireObject(o, "the frequency");
    Notice::Frequency f;
    if (const auto mode = optionalText(o, "mode")) {
        // An unknown mode matches nothing and leaves the default, once, whereas an unknown kind of
        // notice is rejected. A new mode has to be added to this list as well as to rawValue.
        for (auto m : {Notice::Mode::once, Notice::Mode::everyLaunch, Notice::Mode::everyDays, Notice::Mode::always})
            if (Notice::rawValue(m) == *mode)
                f.mode = m;
    }
    if (const auto days = optionalInteger(o, "days"))
        f.days = std::max<qint64>(*days, 1);
    f.maxImpressions = optionalInteger(o, "maxImpressions");
    return f;
}

// Unlike the other readers, this one throws to a handler inside readNotice, so a missing or
// unknown kind, or a label that is not a text map, loses just this action.
Notice::Action readAction(const Json& o)
{
    requireObject(o, "the action");
    const Json* kind = field(o, "kind");
    if (!kind)
        throw Rejected{QStringLiteral("no \"kind\"")};
    if (!kind->is_string())
        throw Rejected{typeError("kind", "a text")};
    const QString raw = text(kind->get_ref<const std::string&>());
    const auto k = Notice::actionKindFromRaw(raw);
    if (!k)
        throw Rejected{QStringLiteral("unknown action ") + raw};
    Notice::Action a;
    a.kind = *k;
    a.label = textMap(o, "label");
    a.value = optionalText(o, "value");
    return a;
}

Notice readNotice(const Json& o)
{
    requireObject(o, "the notice");
    Notice n;
    const Json* id = field(o, "id");
    if (!id)
        throw Rejected{QStringLiteral("no \"id\"")};
    if (!id->is_string())
        throw Rejected{typeError("id", "a text")};
    n.id = text(id->get_ref<const std::string&>());
    if (n.id.isEmpty())
        throw Rejected{QStringLiteral("empty id")};
    if (const auto kind = optionalText(o, "kind")) {
        bool known = false;
        for (auto k : {Notice::Kind::news, Notice::Kind::tip, Notice::Kind::update, Notice::Kind::thanks})
            if (Notice::rawValue(k) == *kind) {
                n.kind = k;
                known = true;
            }
        // A notice without a kind stays news, but one with an unlisted kind is refused.
        if (!known)
            throw Rejected{QStringLiteral("unknown kind ") + *kind};
    }
    n.priority = optionalInteger(o, "priority").value_or(0);
    n.startsAt = optionalInstant(o, "startsAt");
    n.endsAt = optionalInstant(o, "endsAt");
    if (const Json* placements = field(o, "placements")) {
        const QStringList raw = textList(o, "placements");
        // The default banner is cleared only when the field is present. Unknown names are skipped:
        // ["sheet", "popup"] gives the sheet alone, while ["popup"] and an empty list leave
        // nothing and reject the notice.
        n.placements.clear();
        for (const QString& p : raw)
            if (const auto placement = Notice::placementFromRaw(p))
                n.placements << *placement;
        if (n.placements.isEmpty())
            throw Rejected{QStringLiteral("no known placement")};
        Q_UNUSED(placements);
    }
    if (const Json* audience = field(o, "audience"))
        n.audience = readAudience(*audience);
    if (const Json* frequency = field(o, "frequency"))
        n.frequency = readFrequency(*frequency);
    n.dismissible = optionalBool(o, "dismissible").value_or(true);
    n.symbol = optionalText(o, "symbol");
    n.accent = optionalText(o, "accent");
    n.title = textMap(o, "title");
    n.body = textMap(o, "body");
    if (const Json* actions = field(o, "actions")) {
        // A value that is not a list rejects the notice; the tolerance below applies to single
        // elements.
        if (!actions->is_array())
            throw Rejected{typeError("actions", "a list")};
        for (const Json& a : *actions) {
            try {
                n.actions << readAction(a);
            } catch (const Rejected&) {
                // One unreadable action is dropped; its siblings stay.
            }
        }
    }
    n.code = optionalText(o, "code");
    return n;
}

int twoDigits(QStringView s, qsizetype at) { return s.mid(at, 2).toInt(); }

} // namespace

// Both kinds of failure end here, the readers' own Rejected and the JSON library's exceptions, so
// neither reaches the caller. On success `error` is left as it was, so callers should test the
// returned optional and not the text.
std::optional<Notice> Notice::read(const nlohmann::ordered_json& json, QString* error)
{
    try {
        return readNotice(json);
    } catch (const Rejected& rejected) {
        if (error)
            *error = rejected.why;
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QString noticeLanguageBase(const QString& tag)
{
    qsizetype from = 0;
    while (from < tag.size() && tag[from] == QLatin1Char('-'))
        ++from;
    const qsizetype dash = tag.indexOf(QLatin1Char('-'), from);
    // A tag without a dash is its own base. Otherwise "de-AT" has its dash at 2 and gives "de",
    // and "-de-AT" starts at 1, finds the next dash at 3 and gives "de" too. A tag made only of
    // dashes gives the empty text.
    if (from == 0 && dash < 0)
        return tag;
    return tag.mid(from, dash < 0 ? -1 : dash - from);
}

QString Notice::localized(const LocalizedText& map, const QString& language)
{
    const auto usable = [&](const QString& key) -> const QString* {
        const auto it = map.constFind(key);
        // An empty text counts as missing, so a language left blank falls through to the next
        // choice. For "de-AT", a map with "de" and "en" gives the "de" text through the base tag.
        return it != map.constEnd() && !it->isEmpty() ? &*it : nullptr;
    };
    if (const QString* t = usable(language))
        return *t;
    if (const QString* t = usable(noticeLanguageBase(language)))
        return *t;
    if (const QString* t = usable(QStringLiteral("en")))
        return *t;
    // The map is walked in key order, so with only "it" and "fr" filled the "fr" text is returned.
    for (const QString& t : map)
        if (!t.isEmpty())
            return t;
    return {};
}

std::optional<QColor> noticeHex(const QString& text)
{
    qsizetype from = 0, to = text.size();
    const auto trimmed = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char(' '); };
    while (from < to && trimmed(text[from]))
        ++from;
    while (to > from && trimmed(text[to - 1]))
        --to;
    const QString hex = text.mid(from, to - from).toUpper();
    if (hex.size() != 6)
        return std::nullopt;
    // The digits are checked one by one because six characters alone prove little: "+8085F" has
    // the right length and is refused here. After toUpper only the capitals A to F need testing.
    for (QChar c : hex)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return std::nullopt;
    // Two digits make one channel: "8085F7" gives red 0x80 = 128, green 0x85 = 133 and blue 0xF7 =
    // 247.
    const uint v = hex.toUInt(nullptr, 16);
    return QColor::fromRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

std::optional<QColor> Notice::accentColor() const
{
    return accent ? noticeHex(*accent) : std::nullopt;
}

std::optional<QDateTime> noticeInstant(const QString& text)
{
    // Groups 4 to 6 hold the time, 7 the fraction, 8 the "Z", and 9 to 11 the sign, hours and
    // minutes of an offset. The code below reads them by number, so a new group in between would
    // shift them.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))$"));
    if (text.size() > 64)
        return std::nullopt;
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QStringView t(text);
    // The pattern fixes the width of each part, so month and day always begin at 5 and 8. The
    // pattern accepts digits only by count; QDate decides whether the day exists.
    const QDate date(t.left(4).toInt(), twoDigits(t, 5), twoDigits(t, 8));
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    if (!date.isValid() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    int ms = 0;
    // Padding with zeros and keeping three digits gives milliseconds: "5" becomes "500", and
    // "123456789" is cut, not rounded, to "123".
    if (m.hasCaptured(7))
        ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    int offset = 0;
    if (!m.hasCaptured(8)) {
        const int oh = m.captured(10).toInt(), om = m.captured(11).toInt();
        if (oh > 23 || om > 59)
            return std::nullopt;
        offset = (oh * 3600 + om * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime utc(date, QTime(h, mi, s, ms), Qt::UTC);
    // The time was read as if it were UTC, so the offset is taken away: 12:00 at +02:00 has an
    // offset of 7200 seconds and becomes 10:00 UTC.
    return utc.addSecs(-offset);
}

QString Notice::rawValue(Kind kind)
{
    // The strings are the feed's exact spelling, compared with case, so changing one makes notices
    // that use the old word unreadable.
    switch (kind) {
    case Kind::news: return QStringLiteral("news");
    case Kind::tip: return QStringLiteral("tip");
    case Kind::update: return QStringLiteral("update");
    case Kind::thanks: return QStringLiteral("thanks");
    }
    return {};
}

QString Notice::rawValue(Placement placement)
{
    switch (placement) {
    case Placement::banner: return QStringLiteral("banner");
    case Placement::sheet: return QStringLiteral("sheet");
    case Placement::about: return QStringLiteral("about");
    case Placement::menu: return QStringLiteral("menu");
    }
    return {};
}

QString Notice::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::once: return QStringLiteral("once");
    case Mode::everyLaunch: return QStringLiteral("everyLaunch");
    case Mode::everyDays: return QStringLiteral("everyDays");
    case Mode::always: return QStringLiteral("always");
    }
    return {};
}

QString Notice::rawValue(Action::Kind kind)
{
    switch (kind) {
    case Action::Kind::url: return QStringLiteral("url");
    case Action::Kind::pane: return QStringLiteral("pane");
    case Action::Kind::addWidget: return QStringLiteral("addWidget");
    case Action::Kind::guide: return QStringLiteral("guide");
    case Action::Kind::copy: return QStringLiteral("copy");
    case Action::Kind::dismiss: return QStringLiteral("dismiss");
    }
    return {};
}

// Searching through rawValue saves a second table, but a new placement must join this list or the
// feed cannot name it.
std::optional<Notice::Placement> Notice::placementFromRaw(const QString& raw)
{
    for (auto p : {Placement::banner, Placement::sheet, Placement::about, Placement::menu})
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

std::optional<Notice::Action::Kind> Notice::actionKindFromRaw(const QString& raw)
{
    using K = Action::Kind;
    for (auto k : {K::url, K::pane, K::addWidget, K::guide, K::copy, K::dismiss})
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

} // namespace qv
