/*
 * Keeps named texts in memory and writes them through to the preferences on each accepted change.
 * A second map remembers which widget stored a value; the constructor loads both, and set() keeps
 * them in step, so that a name has a setter only while it has a value.
 */
#include "CustomVariables.h"

#include "settings/Graphemes.h"
#include "settings/Preferences.h"

#include <QVariantMap>
#include <algorithm>

namespace qv {

namespace {
const QString kKey = QStringLiteral("quorvane.custom.variables");
const QString kSetters = QStringLiteral("quorvane.custom.variables.setters");
}

CustomVariables& CustomVariables::shared()
{
    // Never deleted, so code that runs during exit can still use it.
    static CustomVariables* store = new CustomVariables(Preferences::standard());
    return *store;
}

CustomVariables::CustomVariables(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
{
    const QVariant stored = m_prefs.object(kKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = stored.toMap();
    QMap<QString, QString> values;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One value that is not a text gives up the whole load; m_values is assigned only after
        // the loop, so no half-read set is kept.
        if (it.value().typeId() != QMetaType::QString)
            return;
        values.insert(it.key(), it.value().toString());
    }
    m_values = values;
    // Read after the values, because a setter without a value, or with an id that does not parse,
    // is dropped.
    const QVariantMap setters = m_prefs.object(kSetters).toMap();
    for (auto it = setters.cbegin(); it != setters.cend(); ++it)
        if (const QUuid id(it.value().toString()); !id.isNull() && m_values.contains(it.key()))
            m_setters.insert(it.key(), id);
}

QString CustomVariables::trimmedName(const QString& name)
{
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isBlank(name.at(start)))
        ++start;
    while (end > start && isBlank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

bool CustomVariables::isValidName(const QString& name)
{
    // Counts UTF-16 units, which equal characters for each name that passes the test below.
    // Capitals are refused, not folded: "temp_1" is valid, "Temp" is not.
    if (name.isEmpty() || name.size() > maxNameLength)
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    });
}

bool CustomVariables::set(const QString& value, const QString& name) { return set(value, name, std::nullopt); }

std::optional<QUuid> CustomVariables::setter(const QString& name) const
{
    const auto it = m_setters.constFind(name);
    return it == m_setters.constEnd() ? std::nullopt : std::optional<QUuid>(*it);
}

bool CustomVariables::set(const QString& value, const QString& name, const std::optional<QUuid>& by)
{
    const QString key = trimmedName(name);
    if (!isValidName(key))
        return false;
    const QString text = Graphemes::prefix(value.trimmed(), maxValueCharacters);
    if (!text.isEmpty()) {
        // The limit holds for new names only: with 64 stored, an existing one can still be
        // replaced or removed.
        if (!m_values.contains(key) && m_values.size() >= maxCount)
            return false;
        m_values.insert(key, text);
    } else {
        m_values.remove(key);
    }
    // Noted before the map changes, so that losing a setter is also written to the preferences
    // below.
    const bool hadSetter = m_setters.contains(key);
    if (by && m_values.contains(key))
        m_setters.insert(key, *by);
    else
        m_setters.remove(key);
    QVariantMap stored;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_prefs.setValue(kKey, stored);
    // Skipped when no setter was or is involved, as the stored setters are then unchanged.
    if (by || hadSetter) {
        QVariantMap setters;
        for (auto it = m_setters.cbegin(); it != m_setters.cend(); ++it)
            setters.insert(it.key(), it.value().toString(QUuid::WithoutBraces));
        m_prefs.setValue(kSetters, setters);
    }
    // Sent after both maps are updated and stored, even when the new value equals the old one or
    // the removed name did not exist.
    emit valuesChanged();
    return true;
}

std::optional<QString> CustomVariables::value(const QString& name) const
{
    // The name is not trimmed here: " temp" finds nothing, although set() would store it under
    // "temp".
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace qv
