/*
 * Keeps earlier versions of widgets and a bin of deleted ones, and converts both to and from JSON.
 * remember() and bin() put the newest entry first and cut the tail at the cap, so order in the
 * lists carries meaning and is kept in the file. Versions are keyed by the text form of the
 * widget's id. decode() accepts a file whole or not at all.
 */
#include "CustomWidgetHistory.h"

#include "custom/document/CustomCoding.h"

#include <QTimeZone>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

nlohmann::json writeHistoryVersion(const CustomWidgetHistory::Version& v)
{
    // Dates are stored as seconds counted from referenceOffset, with milliseconds as the fraction;
    // readHistoryVersion() adds the offset back.
    const double seconds = double(v.date.toMSecsSinceEpoch()) / 1000.0 - double(CustomWidgetHistory::referenceOffset);
    return nlohmann::json{{"id", CustomWidgetDefinition::uuidText(v.id).toStdString()},
                          {"date", std::isfinite(seconds) ? seconds : 0.0},
                          {"widget", CustomCoding::writeSorted(v.widget)}};
}

// Throws CustomDecodeError or nlohmann's errors on a malformed version.
CustomWidgetHistory::Version readHistoryVersion(const nlohmann::ordered_json& value)
{
    if (!value.is_object() || !value.contains("id") || !value.contains("date") || !value.contains("widget"))
        throw CustomDecodeError{};
    const auto& id = value.at("id");
    const auto& date = value.at("date");
    if (!id.is_string() || !date.is_number())
        throw CustomDecodeError{};
    const auto uuid = CustomWidgetDefinition::uuidFromText(QString::fromStdString(id.get<std::string>()));
    // The bound of 1e11 seconds is 1e14 milliseconds, which leaves the conversion to qint64 far
    // from overflow.
    const double seconds = date.get<double>();
    // A date no clock can hold makes the whole file unreadable, as any bad value does.
    if (!uuid || !std::isfinite(seconds) || std::fabs(seconds) > 1e11)
        throw CustomDecodeError{};
    CustomWidgetHistory::Version v;
    v.id = *uuid;
    // Rounded, not truncated: a fraction of a second is seldom exact in a double, and cutting it
    // could lose a millisecond on each load and save.
    v.date = QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround((seconds + double(CustomWidgetHistory::referenceOffset)) * 1000.0)), Qt::UTC);
    v.widget = CustomCoding::definition(value.at("widget"));
    return v;
}

} // namespace

void CustomWidgetHistory::remember(const CustomWidgetDefinition& widget, const QDateTime& now)
{
    const QString key = CustomWidgetDefinition::uuidText(widget.id);
    QList<Version> list = versions.value(key);
    // Compared with the newest version only: saving A, A, B, A keeps three versions, A, B, A.
    if (!list.isEmpty() && list.first().widget == widget)
        return;
    list.prepend(Version{QUuid::createUuid(), now, widget});
    if (list.size() > maxVersions)
        list.resize(maxVersions);
    versions.insert(key, list);
}

// The widget's earlier versions go with it, so the bin holds just the state it is given here.
void CustomWidgetHistory::bin(const CustomWidgetDefinition& widget, const QDateTime& now)
{
    deleted.prepend(Version{QUuid::createUuid(), now, widget});
    if (deleted.size() > maxDeleted)
        deleted.resize(maxDeleted);
    versions.remove(CustomWidgetDefinition::uuidText(widget.id));
}

QList<CustomWidgetHistory::Version> CustomWidgetHistory::versionsOf(const QUuid& id) const
{
    return versions.value(CustomWidgetDefinition::uuidText(id));
}

// An empty result means failure, since even an empty history encodes as an object with both keys.
QByteArray CustomWidgetHistory::encoded() const
{
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json byWidget = nlohmann::json::object();
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        nlohmann::json list = nlohmann::json::array();
        for (const Version& v : *it)
            list.push_back(writeHistoryVersion(v));
        byWidget[it.key().toStdString()] = std::move(list);
    }
    nlohmann::json bin = nlohmann::json::array();
    for (const Version& v : deleted)
        bin.push_back(writeHistoryVersion(v));
    root["versions"] = std::move(byWidget);
    root["deleted"] = std::move(bin);
    try {
        // Strict handling throws on text that isn't valid UTF-8 instead of writing altered text.
        return QByteArray::fromStdString(root.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

// One malformed id, list or version makes the whole result none, so a caller doesn't mistake part
// of a history for all of it.
std::optional<CustomWidgetHistory> CustomWidgetHistory::decode(const QByteArray& data)
{
    auto parsed = CustomCoding::parse(data);
    if (!std::holds_alternative<nlohmann::ordered_json>(parsed))
        return std::nullopt;
    const auto& root = std::get<nlohmann::ordered_json>(parsed);
    if (!root.is_object() || !root.contains("versions") || !root.contains("deleted") ||
        !root.at("versions").is_object() || !root.at("deleted").is_array())
        return std::nullopt;
    CustomWidgetHistory out;
    try {
        for (const auto& [key, list] : root.at("versions").items()) {
            const auto id = CustomWidgetDefinition::uuidFromText(QString::fromStdString(key));
            if (!id || !list.is_array())
                return std::nullopt;
            QList<Version> kept;
            for (const auto& v : list)
                kept.append(readHistoryVersion(v));
            // Cut after reading, so a malformed version beyond the cap still rejects the file. The
            // newest stay, being first.
            if (kept.size() > maxVersions)
                kept.resize(maxVersions);
            // The key is written anew through uuidText(), the form remember(), bin() and
            // versionsOf() look up.
            out.versions.insert(CustomWidgetDefinition::uuidText(*id), kept);
        }
        for (const auto& v : root.at("deleted"))
            out.deleted.append(readHistoryVersion(v));
        if (out.deleted.size() > maxDeleted)
            out.deleted.resize(maxDeleted);
    } catch (const CustomDecodeError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return out;
}

} // namespace qv
