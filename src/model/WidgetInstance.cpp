/*
 * Holds one placed widget and moves it to and from JSON. Reading checks field by field and gives
 * up at the first bad one, while absent fields other than the kind keep a default. Both the full
 * constructor and fromJson() finish with the retired-kind rule, so an old kind is replaced however
 * the instance came about. The free scale lives as text among the settings and is interpreted only
 * when scale() is asked.
 */
#include "WidgetInstance.h"

#include "JsonValues.h"
#include "RetiredKind.h"
#include "WidgetOption.h"
#include "settings/Numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {
const QString kLocked = QStringLiteral("locked");
} // namespace

WidgetInstance::WidgetInstance(QUuid id_, QString kind_, WidgetSize size_, int order_, int page_, int col_,
                               int row_, std::optional<double> posX_, std::optional<double> posY_,
                               std::optional<WidgetSettings> settings_, std::optional<QUuid> stackID_,
                               std::optional<int> stackIndex_)
    : id(id_), kind(std::move(kind_)), size(size_), order(order_), page(page_), col(col_), row(row_),
      posX(posX_), posY(posY_), settings(std::move(settings_)), stackID(stackID_), stackIndex(stackIndex_)
{
    applyRetiredKind();
}

void WidgetInstance::applyRetiredKind()
{
    // Kind and size change together or not at all: a retired kind that names no size stays as it
    // is here.
    const auto retired = RetiredKind::of(kind);
    if (retired && retired->size) {
        kind = retired->successor;
        size = *retired->size;
    }
}

double WidgetInstance::scaleFrom(const std::optional<QString>& text)
{
    const auto value = text ? Numbers::fractional(*text) : std::nullopt;
    // Too small a value falls back to 1 like an unreadable one, so only the upper bound needs
    // clamping below.
    if (!value || *value < minScale)
        return 1.0;
    // Multiplying by 20 makes each step of 0.05 a whole number: 1.37 gives 27.4, rounds to 27 and
    // returns 1.35, while 9 is first cut to 2.5.
    return std::round(std::min(*value, maxScale) * 20.0) / 20.0;
}

const WidgetOption& WidgetInstance::tileScaleOption()
{
    static const WidgetOption option{QStringLiteral("tileScale"), QStringLiteral("1"), {}, minScale, maxScale,
                                     QStringLiteral("widget.scale.free"), QStringLiteral("Free scale")};
    return option;
}

double WidgetInstance::scale() const
{
    // A stored text wins even when it cannot be read; an extra-large tile then gets 1, not the 1.4
    // it has with nothing stored.
    if (auto stored = tileScaleOption().stored(this))
        return scaleFrom(stored);
    return scaleFrom(size == WidgetSize::extraLarge ? QStringLiteral("1.4") : QStringLiteral("1"));
}

bool WidgetInstance::isLocked() const
{
    // An absent setting compares unequal to the text, so a tile is unlocked unless exactly "1" is
    // stored.
    return setting(kLocked) == QStringLiteral("1");
}

WidgetInstance WidgetInstance::withoutFreeScale() const
{
    WidgetInstance copy = *this;
    // Removing the key would bring an extra-large tile back to its default of 1.4, so it needs an
    // explicit "1"; for the other sizes absence already means 1.
    if (size == WidgetSize::extraLarge)
        copy.setSetting(tileScaleOption().key, QStringLiteral("1"));
    else if (copy.settings)
        copy.settings->remove(tileScaleOption().key);
    return copy;
}

std::optional<QString> WidgetInstance::setting(const QString& key) const
{
    if (!settings)
        return std::nullopt;
    auto it = settings->constFind(key);
    if (it == settings->cend())
        return std::nullopt;
    return *it;
}

void WidgetInstance::setSetting(const QString& key, const QString& value)
{
    // The first value turns absent settings into a map, which toJson() then writes out as an
    // object.
    if (!settings)
        settings = WidgetSettings{};
    settings->insert(key, value);
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text)
{
    // QUuid::fromString also reads forms such as braces and answers bad text with a null id
    // instead of an error, so the shape is checked first.
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

std::optional<WidgetInstance> WidgetInstance::fromJson(const nlohmann::ordered_json& json, QString* why)
{
    using namespace jsonvalues;
    auto fail = [why](const QString& reason) -> std::optional<WidgetInstance> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!json.is_object())
        return fail(QStringLiteral("an entry is not an object"));

    WidgetInstance out;
    // An entry without an id gets a fresh one, so reading the same text twice gives two different
    // ids until the instance is saved. An id that is present but malformed is refused, not
    // replaced.
    out.id = QUuid::createUuid();
    if (auto v = present(json, "id")) {
        auto text = stringValue(*v);
        auto id = text ? uuidFromText(*text) : std::nullopt;
        if (!id)
            return fail(QStringLiteral("its id is not a UUID"));
        out.id = *id;
    }
    // The kind is the one field without a default, so its absence refuses the entry.
    auto kindValue = present(json, "kind");
    auto kind = kindValue ? stringValue(*kindValue) : std::nullopt;
    if (!kind)
        return fail(QStringLiteral("it has no kind"));
    out.kind = *kind;
    if (auto v = present(json, "size")) {
        auto text = stringValue(*v);
        auto size = text ? widgetSizeFromRaw(*text) : std::nullopt;
        if (!size)
            return fail(QStringLiteral("its size is not one of the ten sizes"));
        out.size = *size;
    }
    struct IntField {
        const char* key;
        int* target;
    };
    // The bounds are -1 and 1000, one step outside the valid 0…999 on either side, so a page that
    // was out of range can still be told from a real one.
    if (auto v = present(json, "page")) {
        // Pages far out of range are brought to the nearest page a view can show.
        auto number = Numbers::storedClampedInt(*v, -1, maxPage + 1);
        if (!number)
            return fail(QStringLiteral("its page is not an integer"));
        out.page = *number;
    }
    // These three share one rule and, unlike the page, are not limited to a range here; the -1
    // defaults of col and row mean not placed.
    for (IntField field : {IntField{"order", &out.order}, IntField{"col", &out.col}, IntField{"row", &out.row}}) {
        if (auto v = present(json, field.key)) {
            auto number = Numbers::storedInt(*v);
            if (!number)
                return fail(QStringLiteral("its %1 is not an integer").arg(QLatin1String(field.key)));
            *field.target = *number;
        }
    }
    // Each coordinate is read by itself. An entry with only one of them is accepted, but
    // hasFreePosition() stays false for it.
    for (auto [key, target] : {std::pair{"posX", &out.posX}, std::pair{"posY", &out.posY}}) {
        if (auto v = present(json, key)) {
            auto number = Numbers::stored(*v);
            if (!number)
                return fail(QStringLiteral("its %1 is not a finite number").arg(QLatin1String(key)));
            *target = *number;
        }
    }
    if (auto v = present(json, "settings")) {
        if (!v->is_object())
            return fail(QStringLiteral("its settings are not an object"));
        WidgetSettings settings;
        // One value that is not a string refuses the whole instance; the map moves into the result
        // only once every value has passed.
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (!it.value().is_string())
                return fail(QStringLiteral("a settings value is not a string"));
            settings.insert(QString::fromStdString(it.key()),
                            QString::fromStdString(it.value().get_ref<const std::string&>()));
        }
        out.settings = std::move(settings);
    }
    if (auto v = present(json, "stackID")) {
        auto text = stringValue(*v);
        auto id = text ? uuidFromText(*text) : std::nullopt;
        if (!id)
            return fail(QStringLiteral("its stack id is not a UUID"));
        out.stackID = *id;
    }
    if (auto v = present(json, "stackIndex")) {
        auto number = Numbers::storedInt(*v);
        if (!number)
            return fail(QStringLiteral("its stack index is not an integer"));
        out.stackIndex = *number;
    }
    // Runs last because it may overwrite both kind and size; applied earlier, the size read from
    // the entry would undo the successor's size.
    out.applyRetiredKind();
    return out;
}

bool WidgetInstance::toJson(nlohmann::ordered_json& out) const
{
    // Tested before anything is written, so on failure the caller's object keeps what it held.
    // JSON has no way to write infinity or NaN.
    if ((posX && !std::isfinite(*posX)) || (posY && !std::isfinite(*posY)))
        return false;
    // The ordered object keeps keys in the order they are added, so the order of these lines is
    // the order in the saved text.
    out = nlohmann::ordered_json::object();
    out["id"] = uuidText(id).toStdString();
    out["kind"] = kind.toStdString();
    out["size"] = rawValue(size).toStdString();
    out["order"] = order;
    out["page"] = page;
    out["col"] = col;
    out["row"] = row;
    if (posX)
        out["posX"] = *posX;
    if (posY)
        out["posY"] = *posY;
    // Absent settings write no key and an empty map writes an empty object, so the two stay
    // distinct when read back, as the comparison of instances needs.
    if (settings) {
        auto object = nlohmann::ordered_json::object();
        for (auto it = settings->cbegin(); it != settings->cend(); ++it)
            object[it.key().toStdString()] = it.value().toStdString();
        out["settings"] = std::move(object);
    }
    if (stackID)
        out["stackID"] = uuidText(*stackID).toStdString();
    if (stackIndex)
        out["stackIndex"] = *stackIndex;
    return true;
}

} // namespace qv
