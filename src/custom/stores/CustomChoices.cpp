/*
 * Keeps the picked option of each named choice in memory, read from the preferences at
 * construction and written back whole on each change. A pick is checked against the options only
 * when it is asked for through value(), on which both turning and filling in the sources rely.
 * Rotation ends in set() too, so a turn is announced and stored like a pick by hand.
 */
#include "CustomChoices.h"

#include "custom/document/CustomSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "settings/Preferences.h"

#include <QVariantMap>

namespace qv {

namespace {
const QString kChoicesKey = QStringLiteral("quorvane.custom.choices");
}

CustomChoices::CustomChoices(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_prefs(preferences)
{
    const QVariant stored = m_prefs.object(kChoicesKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = stored.toMap();
    // Collected aside, so that leaving at the first entry that is not a text keeps no half-loaded
    // picks.
    QMap<QString, QString> picked;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return;
        picked.insert(it.key(), it.value().toString());
    }
    m_picked = picked;
}

// A pick no longer among the options is passed over but not erased, so it counts again once its
// option returns.
QString CustomChoices::value(const QString& name, const QStringList& options) const
{
    const auto it = m_picked.constFind(name);
    if (it != m_picked.constEnd() && options.contains(*it))
        return *it;
    return options.isEmpty() ? QString() : options.first();
}

void CustomChoices::set(const QString& option, const QString& name)
{
    if (!CustomSource::isValidName(name))
        return;
    const auto it = m_picked.constFind(name);
    if (it != m_picked.constEnd() && *it == option)
        return;
    m_picked.insert(name, option);
    // Receivers already see the new pick through picked(), while the preference is written only
    // after they have run.
    emit pickedChanged();
    QVariantMap stored;
    for (auto p = m_picked.cbegin(); p != m_picked.cend(); ++p)
        stored.insert(p.key(), p.value());
    m_prefs.setValue(kChoicesKey, stored);
}

void CustomChoices::advance(const QString& name, const QStringList& options)
{
    if (options.isEmpty())
        return;
    // With options A, B, C and pick C, the index 2 gives (2 + 1) % 3 = 0, which is A.
    const qsizetype at = std::max<qsizetype>(0, options.indexOf(value(name, options)));
    set(options.at((at + 1) % options.size()), name);
}

// Slots are only compared for being different: going from slot 5 to slot 9 turns one step, not
// four.
void CustomChoices::advanceIfDue(const QString& name, const QStringList& options, qint64 slot)
{
    const auto it = m_lastTurn.constFind(name);
    if (it != m_lastTurn.constEnd() && *it == slot)
        return;
    // Must be worked out before the insert, which can invalidate the iterator.
    const bool first = it == m_lastTurn.constEnd();
    m_lastTurn.insert(name, slot);
    if (!first)
        advance(name, options);
}

QList<CustomSource> CustomChoices::liveSources(const CustomWidgetDefinition& definition) const
{
    const QHash<QString, QStringList> options = definition.choiceOptions();
    if (options.isEmpty())
        return definition.allSources();
    // Choices never picked are filled with their first option, as value() falls back to it.
    QHash<QString, QString> picks;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        picks.insert(it.key(), value(it.key(), it.value()));
    return definition.sources(picks);
}

} // namespace qv
