#include "model/WidgetOption.h"

#include "model/ModelLog.h"

#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

std::optional<QString> WidgetOption::stored(const WidgetSettings& settings) const
{
    const auto it = settings.constFind(key);
    if (it == settings.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> WidgetOption::stored(const WidgetInstance* instance) const
{
    // No instance, no settings and no such key all read alike, as absent.
    if (!instance || !instance->settings)
        return std::nullopt;
    return stored(*instance->settings);
}

QString WidgetOption::text(const WidgetSettings& settings) const
{
    // Only absence brings in the default: a stored empty text is returned as it is, and the value
    // is not checked against the choices or the range.
    return stored(settings).value_or(fallback);
}

QString WidgetOption::text(const WidgetInstance* instance) const
{
    return stored(instance).value_or(fallback);
}

bool WidgetOption::offers(const QString& value) const
{
    return std::any_of(values.cbegin(), values.cend(), [&value](const WidgetOptionValue& v) { return v.value == value; });
}

WidgetOptionType WidgetOption::kind() const
{
    // A declared type wins. Otherwise values are looked at before the range, so an option with
    // both is a choice; wholeNumber is never inferred and has to be declared.
    if (type)
        return *type;
    if (!values.isEmpty())
        return WidgetOptionType::choice;
    if (minimum || maximum)
        return WidgetOptionType::number;
    return WidgetOptionType::text;
}

std::optional<qint64> WidgetOption::wholeNumberFrom(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    // The sign is set aside for the digit check alone; the conversion below gets the full text.
    // The check is stricter than toLongLong, which would also take surrounding spaces: "-12"
    // passes, while " 12", "+" and "1.0" do not.
    const QStringView digits =
        (value.front() == u'+' || value.front() == u'-') ? QStringView(value).mid(1) : QStringView(value);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok, 10);
    // Digits alone do not suffice: 9223372036854775808 is one above the largest qint64 and gives
    // none.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> WidgetOption::wholeNumber(const WidgetInstance* instance) const
{
    // Neither the default nor the range is applied, so the caller decides what an absent or
    // out-of-range number means.
    const auto value = stored(instance);
    return value ? wholeNumberFrom(*value) : std::nullopt;
}

WidgetSchema::WidgetSchema(QString kind, QList<WidgetOption> options)
    : m_kind(std::move(kind))
    , m_options(std::move(options))
{
}

QStringList WidgetSchema::keys() const
{
    QStringList out;
    for (const WidgetOption& o : m_options)
        out.append(o.key);
    return out;
}

const WidgetOption* WidgetSchema::find(const QString& key) const
{
    const auto it = std::find_if(m_options.cbegin(), m_options.cend(), [&key](const WidgetOption& o) { return o.key == key; });
    // The pointer leads into this schema's own list and lives no longer than it; when a key is
    // declared twice, the first option is found.
    return it == m_options.cend() ? nullptr : &*it;
}

const WidgetOption& WidgetSchema::option(const QString& key) const
{
    if (const WidgetOption* declared = find(key))
        return *declared;
    // Where faults are fatal this call does not return, so the line after it runs only when the
    // fault is just logged.
    reportFault(QStringLiteral("widget kind \"%1\" reads option \"%2\", which its schema does not declare").arg(m_kind, key));
    return undeclared(key);
}

const WidgetOption& WidgetSchema::undeclared(const QString& key)
{
    // One undeclared option per key, kept for the life of the process so the
    // reference stays valid; it has no default, so the read shows as absent.
    static std::map<QString, WidgetOption> kept;
    // Guards lookup and insertion alike. The returned reference is used after the lock is
    // released, which works because map entries do not move when others are added and a kept
    // option is not changed here.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    auto it = kept.find(key);
    if (it == kept.end())
        it = kept.emplace(key, WidgetOption{key, {}, {}, std::nullopt, std::nullopt, {}, {}}).first;
    return it->second;
}

QStringList WidgetSchema::problems() const
{
    QStringList out;
    const auto fault = [&out, this](const QString& key, const QString& what) {
        out.append(QStringLiteral("widget kind \"%1\", option \"%2\": %3").arg(m_kind, key, what));
    };
    QSet<QString> seen;
    for (const WidgetOption& o : m_options) {
        if (o.key.isEmpty()) {
            fault(o.key, QStringLiteral("the key is empty"));
            // Without a key the remaining messages could not say which option they mean, so its
            // other checks are skipped.
            continue;
        }
        if (seen.contains(o.key))
            fault(o.key, QStringLiteral("the key is declared more than once"));
        seen.insert(o.key);
        if (o.minimum && o.maximum && *o.minimum > *o.maximum)
            fault(o.key, QStringLiteral("the range's minimum lies above its maximum"));
        // A missing bound leaves that side open. With a reversed range no number fits, so minimum
        // 10, maximum 5 and default 7 report both the range and the default.
        const auto inRange = [&o](double v) { return (!o.minimum || v >= *o.minimum) && (!o.maximum || v <= *o.maximum); };
        switch (o.kind()) {
        case WidgetOptionType::text:
            break;
        case WidgetOptionType::choice:
            // Reached only by an option whose type is declared as choice, since kind() infers a
            // choice only from values that exist.
            if (o.values.isEmpty())
                fault(o.key, QStringLiteral("a choice that offers no values"));
            else if (!o.offers(o.fallback))
                fault(o.key, QStringLiteral("the default \"%1\" is not one of its values").arg(o.fallback));
            break;
        case WidgetOptionType::number: {
            // An empty default reads as no number: the tile's own state decides.
            if (o.fallback.isEmpty())
                break;
            bool ok = false;
            const double v = o.fallback.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                fault(o.key, QStringLiteral("the default \"%1\" is not a number").arg(o.fallback));
            else if (!inRange(v))
                fault(o.key, QStringLiteral("the default \"%1\" lies outside its range").arg(o.fallback));
            break;
        }
        case WidgetOptionType::wholeNumber: {
            // An empty default reads as no number: the tile's own state decides.
            if (o.fallback.isEmpty())
                break;
            // Uses the same strict parser as reading a stored value, so a default such as "5.0" is
            // reported here although the number case would take it.
            const auto v = WidgetOption::wholeNumberFrom(o.fallback);
            if (!v)
                fault(o.key, QStringLiteral("the default \"%1\" is not a whole number").arg(o.fallback));
            else if (!inRange(double(*v)))
                fault(o.key, QStringLiteral("the default \"%1\" lies outside its range").arg(o.fallback));
            break;
        }
        default:
            fault(o.key, QStringLiteral("its type (%1) is not one the schema can read").arg(int(o.kind())));
            break;
        }
    }
    return out;
}

void WidgetSchema::reportFault(const QString& message)
{
#ifdef NDEBUG
    // With NDEBUG the variable's mere content decides: any non-empty value, even "0", makes faults
    // fatal.
    const bool fatal = !qEnvironmentVariableIsEmpty("QV_STRICT_OPTIONS");
#else
    const bool fatal = true;
#endif
    // qFatal ends the process. The message goes in as an argument, not as the format, so a percent
    // sign in a key is printed as it stands.
    if (fatal)
        qFatal("%s", qPrintable(message));
    qCCritical(lcRegistry).noquote() << message;
}

} // namespace qv
