#include "CustomVariables.h"

#include "settings/Graphemes.h"
#include "settings/Preferences.h"

#include <QVariantMap>
#include <algorithm>

namespace qv {

namespace {
const QString kKey = QStringLiteral("quorvane.custom.variables");
}

CustomVariables& CustomVariables::shared()
{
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
        if (it.value().typeId() != QMetaType::QString)
            return;
        values.insert(it.key(), it.value().toString());
    }
    m_values = values;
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
    if (name.isEmpty() || name.size() > maxNameLength)
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    });
}

bool CustomVariables::set(const QString& value, const QString& name)
{
    const QString key = trimmedName(name);
    if (!isValidName(key))
        return false;
    const QString text = Graphemes::prefix(value.trimmed(), maxValueCharacters);
    if (!text.isEmpty()) {
        if (!m_values.contains(key) && m_values.size() >= maxCount)
            return false;
        m_values.insert(key, text);
    } else {
        m_values.remove(key);
    }
    QVariantMap stored;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_prefs.setValue(kKey, stored);
    emit valuesChanged();
    return true;
}

std::optional<QString> CustomVariables::value(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace qv
