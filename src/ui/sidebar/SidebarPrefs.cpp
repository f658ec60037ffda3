/*
 * Keeps the catalogue's order, hidden kinds and last-use times in memory and mirrors them to the
 * preferences store. The constructor loads all three and falls back to defaults for values of the
 * wrong type. Changing the order or the hidden kinds updates memory first, then emits changed(),
 * then writes, so listeners already read the new state. The list functions leave their input
 * untouched and return a new selection or arrangement of it.
 */
#include "SidebarPrefs.h"

#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QCollator>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcSidebarPrefs, "quorvane.sidebar")

namespace qv {

namespace {

// A stored use time: a finite number itself, never a text or a Boolean.
std::optional<double> useTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double seconds = value.toDouble();
        // A NaN must not get through: it compares false with everything and would break the
        // ordering that arranged() sorts by.
        if (std::isfinite(seconds))
            return seconds;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString SidebarPrefs::rawValue(Order order)
{
    switch (order) {
    case Order::standard: return QStringLiteral("standard");
    case Order::name: return QStringLiteral("name");
    case Order::recent: return QStringLiteral("recent");
    }
    return {};
}

std::optional<SidebarPrefs::Order> SidebarPrefs::orderFrom(const QString& raw)
{
    // Matching against rawValue() keeps reading and writing in step. An order added to the enum
    // must be added to this list as well, or its stored text is not recognised.
    for (Order order : {Order::standard, Order::name, Order::recent})
        if (raw == rawValue(order))
            return order;
    return std::nullopt;
}

QString SidebarPrefs::title(Order order)
{
    switch (order) {
    case Order::standard: return L(QStringLiteral("sidebar.order.standard"), QStringLiteral("Default order"));
    case Order::name: return L(QStringLiteral("sidebar.order.name"), QStringLiteral("Name"));
    case Order::recent: return L(QStringLiteral("sidebar.order.recent"), QStringLiteral("Recently used"));
    }
    return {};
}

SidebarPrefs& SidebarPrefs::shared()
{
    // Bound to the standard domain of the moment: tests replace it.
    static QPointer<Preferences> bound;
    static std::unique_ptr<SidebarPrefs> prefs;
    // The guarded pointer turns null when its preferences are destroyed, so a successor at the
    // same address is still noticed. Rebinding destroys the previous object, so fetch shared()
    // again after the standard preferences are replaced instead of keeping the reference.
    if (!prefs || bound != &Preferences::standard()) {
        bound = &Preferences::standard();
        prefs = std::make_unique<SidebarPrefs>(bound.data());
    }
    return *prefs;
}

SidebarPrefs::SidebarPrefs(Preferences* defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    if (!m_defaults)
        return;
    const QVariant order = m_defaults->object(orderKey);
    // An unknown word, like a value that is not text, leaves the standard order.
    if (order.typeId() == QMetaType::QString)
        m_order = orderFrom(order.toString()).value_or(Order::standard);
    const QVariant hidden = m_defaults->object(hiddenKey);
    if (hidden.isValid()) {
        const QStringList kinds = m_defaults->stringList(hiddenKey);
        m_hidden = QSet<QString>(kinds.begin(), kinds.end());
    }
    const QVariant used = m_defaults->object(lastUsedKey);
    if (used.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = used.toMap();
        int dropped = 0;
        // One damaged entry costs only itself: the others keep their times.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (const auto seconds = useTime(it.value()))
                m_lastUsed.insert(it.key(), *seconds);
            else
                ++dropped;
        }
        if (dropped > 0)
            qCWarning(lcSidebarPrefs, "%d last-use entries of the widget list are not times and were left out.", dropped);
    }
}

void SidebarPrefs::setOrder(Order order)
{
    m_order = order;
    emit changed();
    if (m_defaults) {
        m_defaults->setValue(orderKey, rawValue(order));
        m_defaults->sync();
    }
}

void SidebarPrefs::touch(const QString& kind, const QDateTime& now)
{
    if (m_order == Order::recent)
        emit changed();
    // Milliseconds become fractional seconds, so 1500 ms is stored as 1.5.
    m_lastUsed.insert(kind, double(now.toMSecsSinceEpoch()) / 1000.0);
    if (!m_defaults)
        return;
    // The whole map is written each time, so entries left out as damaged at loading disappear from
    // the store with the next touch.
    QVariantMap map;
    for (auto it = m_lastUsed.constBegin(); it != m_lastUsed.constEnd(); ++it)
        map.insert(it.key(), it.value());
    m_defaults->setValue(lastUsedKey, map);
    m_defaults->sync();
}

void SidebarPrefs::hide(const QString& kind)
{
    m_hidden.insert(kind);
    emit changed();
    writeHidden();
}

void SidebarPrefs::unhide(const QString& kind)
{
    m_hidden.remove(kind);
    emit changed();
    writeHidden();
}

void SidebarPrefs::unhideAll()
{
    m_hidden.clear();
    emit changed();
    if (m_defaults) {
        // Removing the key brings back the state of a store that never had hidden kinds; unhiding
        // the last kind singly writes an empty list instead. Both load as nothing hidden.
        m_defaults->remove(hiddenKey);
        m_defaults->sync();
    }
}

void SidebarPrefs::writeHidden()
{
    if (!m_defaults)
        return;
    // A QSet has no dependable order, so sorting makes equal sets produce equal stored lists.
    QStringList sorted(m_hidden.begin(), m_hidden.end());
    std::sort(sorted.begin(), sorted.end());
    m_defaults->setValue(hiddenKey, sorted);
    m_defaults->sync();
}

QList<WidgetDefinitionPtr> SidebarPrefs::visible(const QList<WidgetDefinitionPtr>& definitions, bool searching) const
{
    // A search also finds hidden kinds.
    if (searching)
        return definitions;
    QList<WidgetDefinitionPtr> out;
    for (const WidgetDefinitionPtr& definition : definitions)
        if (!m_hidden.contains(definition->kind()))
            out.append(definition);
    return out;
}

QList<WidgetDefinitionPtr> SidebarPrefs::arranged(const QList<WidgetDefinitionPtr>& definitions, Order order,
                                                  const QHash<QString, double>& lastUsed)
{
    // With no use times at all, the recent order would be the given order anyway.
    if (order == Order::standard || (order == Order::recent && lastUsed.isEmpty()))
        return definitions;
    // Positions are sorted rather than the definitions, so that ties can fall back to the original
    // place.
    QList<qsizetype> positions(definitions.size());
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i] = i;
    if (order == Order::name) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            const int c = collator.compare(definitions[a]->metadata.displayName, definitions[b]->metadata.displayName);
            return c != 0 ? c < 0 : a < b;
        });
    } else {
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            // A kind never used counts as time 0 and sinks to the end. With A unused, B at 20 and
            // C at 50, the result is C, B, A; several unused kinds keep their given order.
            const double ta = lastUsed.value(definitions[a]->kind(), 0);
            const double tb = lastUsed.value(definitions[b]->kind(), 0);
            return ta != tb ? ta > tb : a < b;
        });
    }
    QList<WidgetDefinitionPtr> out;
    out.reserve(definitions.size());
    for (qsizetype i : positions)
        out.append(definitions[i]);
    return out;
}

const QStringList& SidebarPrefs::favouriteKinds()
{
    static const QStringList kinds = WidgetShowcase::kinds(Showcase::sidebarFavourites);
    return kinds;
}

QList<WidgetDefinitionPtr> SidebarPrefs::favourites(const QList<WidgetDefinitionPtr>& among)
{
    QList<WidgetDefinitionPtr> out;
    // The outer loop runs over the favourites, so their order decides the result, not the order of
    // the list passed in. Kinds missing from that list are skipped.
    for (const QString& kind : favouriteKinds()) {
        const auto it = std::find_if(among.begin(), among.end(),
                                     [&](const WidgetDefinitionPtr& d) { return d->kind() == kind; });
        if (it != among.end())
            out.append(*it);
    }
    return out;
}

} // namespace qv
