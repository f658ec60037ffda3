/*
 * Turns a command into compact JSON and back, applying the caps of AgentCommand on both sides. The
 * variant index ties the two together: it picks the member name when writing, and when reading,
 * the name found picks the alternative to fill. encoded() visits the payload and returns nothing
 * when a field breaks a rule. decoded() narrows step by step, from JSON object to one known member
 * to payload object to typed fields, and the first failure gives the reason handed back through
 * why.
 */
#include "AgentCommand.h"

#include "model/WidgetInstance.h"

#include <array>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

using json = nlohmann::ordered_json;

// In the order of the payload variant.
constexpr std::array<const char*, 13> kCaseNames = {
    "showDesktop", "highlight", "setVisible", "widget", "variable", "refreshCustom",
    "checkForUpdates", "quitAll", "selectWidget", "selectGlass", "bringToFront", "quit", "showWhatsNew"};

// Builds the alternative whose index is known only at run time by trying I = 0, 1, 2 and so on:
// index 3 yields an empty Widget. An index past the end gives the default payload, ShowDesktop;
// decoded() never gets there, because its index comes from kCaseNames, which has as many entries
// as the variant.
template <std::size_t I = 0>
AgentCommand::Payload emptyPayload(std::size_t index)
{
    if constexpr (I < std::variant_size_v<AgentCommand::Payload>) {
        if (index == I)
            return AgentCommand::Payload(std::in_place_index<I>);
        return emptyPayload<I + 1>(index);
    } else {
        return {};
    }
}

std::string utf8(const QString& text) { return text.toStdString(); }

// Reads the text fields of one payload object and remembers why reading failed. It only refers to
// the object, so the parsed document must outlive it.
struct Reader {
    const json& object;
    QString why;

    bool fail(const QString& reason)
    {
        // The first reason wins, so a later, more general failure in the same chain does not hide
        // it.
        if (why.isEmpty())
            why = reason;
        return false;
    }
    // A required text within its cap.
    bool text(const char* key, int cap, QString& out)
    {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            return fail(QStringLiteral("\"%1\" is missing or not a text").arg(QLatin1String(key)));
        out = QString::fromStdString(it->get<std::string>());
        if (out.size() > cap)
            return fail(QStringLiteral("\"%1\" is too long").arg(QLatin1String(key)));
        return true;
    }
    bool optionalText(const char* key, int cap, std::optional<QString>& out)
    {
        const auto it = object.find(key);
        // A missing key and an explicit null both succeed and leave out as it was; a value of
        // another type fails in text().
        if (it == object.end() || it->is_null())
            return true;
        QString value;
        if (!text(key, cap, value))
            return false;
        out = value;
        return true;
    }
};

bool fits(const QString& text, int cap) { return text.size() <= cap; }

bool isUuidOrEmpty(const QString& text) { return text.isEmpty() || uuidFromText(text).has_value(); }

} // namespace

QString AgentCommand::caseName() const { return QString::fromLatin1(kCaseNames[payload.index()]); }

std::optional<QByteArray> AgentCommand::encoded() const
{
    json inner = json::object();
    bool ok = true;
    std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Highlight>) {
                ok = !p.id.isNull();
                inner["id"] = utf8(uuidText(p.id));
            } else if constexpr (std::is_same_v<T, SetVisible>) {
                // Without a value the payload stays {}, which decoded() reads back as none.
                if (p.value)
                    inner["_0"] = *p.value;
            } else if constexpr (std::is_same_v<T, Widget>) {
                // Minutes may be negative: -30 is written, while 1000001 makes the whole command
                // fail.
                ok = fits(p.kind, maxKind) && fits(p.action, maxAction)
                    && (!p.minutes || (*p.minutes >= -maxMinutes && *p.minutes <= maxMinutes));
                inner["kind"] = utf8(p.kind);
                inner["action"] = utf8(p.action);
                if (p.minutes)
                    inner["minutes"] = *p.minutes;
            } else if constexpr (std::is_same_v<T, Variable>) {
                ok = fits(p.name, maxName) && fits(p.value, maxValue);
                inner["name"] = utf8(p.name);
                inner["value"] = utf8(p.value);
            } else if constexpr (std::is_same_v<T, RefreshCustom>) {
                ok = !p.widget || fits(*p.widget, maxWidgetName);
                if (p.widget)
                    inner["widget"] = utf8(*p.widget);
            } else if constexpr (std::is_same_v<T, SelectWidget>) {
                ok = isUuidOrEmpty(p.id) && fits(p.kind, maxKind);
                inner["id"] = utf8(p.id);
                inner["kind"] = utf8(p.kind);
            }
        },
        payload);
    if (!ok)
        return std::nullopt;
    json outer = json::object();
    outer[kCaseNames[payload.index()]] = std::move(inner);
    return QByteArray::fromStdString(outer.dump());
}

std::optional<AgentCommand> AgentCommand::decoded(const QByteArray& bytes, QString* why)
{
    auto fail = [why](const QString& reason) -> std::optional<AgentCommand> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // The last argument turns exceptions off: malformed bytes give a discarded value, tested next.
    const json document = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return fail(QStringLiteral("the content is not a JSON object"));
    std::optional<std::size_t> found;
    int recognised = 0;
    for (std::size_t i = 0; i < kCaseNames.size(); ++i) {
        if (document.contains(kCaseNames[i])) {
            found = i;
            ++recognised;
        }
    }
    // Only known names are counted: {"quit":{},"x":1} passes, while {} counts 0 and
    // {"quit":{},"quitAll":{}} counts 2, and both are refused.
    if (recognised != 1)
        return fail(QStringLiteral("Invalid number of keys found, expected one."));
    const json& inner = document.at(kCaseNames[*found]);
    if (!inner.is_object())
        return fail(QStringLiteral("the payload is not an object"));

    // The alternative has to be in place before the visit, because std::visit picks the branch by
    // the type held, and that branch fills its fields.
    AgentCommand out{emptyPayload(*found)};
    Reader r{inner, {}};
    bool ok = true;
    std::visit(
        [&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Highlight>) {
                QString id;
                ok = r.text("id", 36, id);
                // A failed text() skips the conversion, and the fail() below keeps the earlier
                // reason, so a missing id is not reported as a bad UUID.
                const auto uuid = ok ? uuidFromText(id) : std::nullopt;
                ok = uuid.has_value() || r.fail(QStringLiteral("\"id\" is not a UUID"));
                if (uuid)
                    p.id = *uuid;
            } else if constexpr (std::is_same_v<T, SetVisible>) {
                const auto it = inner.find("_0");
                if (it != inner.end() && !it->is_null()) {
                    ok = it->is_boolean() || r.fail(QStringLiteral("\"_0\" is not true or false"));
                    if (ok)
                        p.value = it->template get<bool>();
                }
            } else if constexpr (std::is_same_v<T, Widget>) {
                ok = r.text("kind", maxKind, p.kind) && r.text("action", maxAction, p.action);
                const auto it = inner.find("minutes");
                if (ok && it != inner.end() && !it->is_null()) {
                    // Whole minutes only: 25.0 or "25" is refused.
                    bool inRange = false;
                    qint64 m = 0;
                    // The parser stores whole numbers without a minus sign as unsigned, and
                    // is_number_integer() is true for these too, so the unsigned test comes first.
                    // Comparing before the cast keeps 18446744073709551615 from turning into -1.
                    if (it->is_number_unsigned()) {
                        const auto u = it->template get<std::uint64_t>();
                        inRange = u <= std::uint64_t(maxMinutes);
                        m = inRange ? qint64(u) : 0;
                    } else if (it->is_number_integer()) {
                        m = it->template get<qint64>();
                        inRange = m >= -maxMinutes && m <= maxMinutes;
                    }
                    ok = inRange
                        || r.fail(QStringLiteral("\"minutes\" is not a whole number in range"));
                    if (ok)
                        p.minutes = int(m);
                }
            } else if constexpr (std::is_same_v<T, Variable>) {
                ok = r.text("name", maxName, p.name) && r.text("value", maxValue, p.value);
            } else if constexpr (std::is_same_v<T, RefreshCustom>) {
                ok = r.optionalText("widget", maxWidgetName, p.widget);
            } else if constexpr (std::is_same_v<T, SelectWidget>) {
                ok = r.text("id", 36, p.id) && r.text("kind", maxKind, p.kind);
                // The id has to be present as text even when no instance is meant: an empty one
                // passes, a missing one does not.
                ok = ok && (isUuidOrEmpty(p.id) || r.fail(QStringLiteral("\"id\" is not a UUID")));
            }
        },
        out.payload);
    if (!ok)
        return fail(r.why);
    return out;
}

} // namespace qv
