#include "widgets/companion/CompanionStore.h"

#include "settings/Preferences.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace qv::CompanionStore {

QString key(const QUuid& id, const char* field)
{
    return QStringLiteral("companion.") + id.toString(QUuid::WithoutBraces).toUpper() + u'.' + QLatin1String(field);
}

QDateTime fedAt(Preferences& prefs, const QUuid& id, const QDateTime& now)
{
    const QString k = key(id, "fed");
    // A finite number held as such; texts, Booleans and non-finite values count as absent.
    if (const std::optional<double> stored = prefs.numberObject(k); stored && std::abs(*stored) < 1e13)
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*stored * 1000)), Qt::UTC);
    prefs.setValue(k, now.toMSecsSinceEpoch() / 1000.0);
    return now;
}

void feed(Preferences& prefs, const QUuid& id, const QDateTime& at)
{
    prefs.setValue(key(id, "fed"), at.toMSecsSinceEpoch() / 1000.0);
}

qint64 pets(const Preferences& prefs, const QUuid& id)
{
    return std::max<qint64>(prefs.integerValue(key(id, "pets")), 0);
}

qint64 addPet(Preferences& prefs, const QUuid& id)
{
    const qint64 now = pets(prefs, id);
    const qint64 next = now == std::numeric_limits<qint64>::max() ? now : now + 1;
    prefs.setValue(key(id, "pets"), next);
    return next;
}

void forget(Preferences& prefs, const QUuid& id)
{
    prefs.remove(key(id, "fed"));
    prefs.remove(key(id, "pets"));
}

// Each write goes to the file at once: a pet or a treat is rare, and the
// desktop and the settings window each read the file.
QDateTime fedAt(const QUuid& id)
{
    Preferences& prefs = Preferences::standard();
    const bool stored = prefs.contains(key(id, "fed"));
    const QDateTime at = fedAt(prefs, id, QDateTime::currentDateTimeUtc());
    if (!stored)
        prefs.sync();
    return at;
}

void feed(const QUuid& id, const QDateTime& at)
{
    feed(Preferences::standard(), id, at);
    Preferences::standard().sync();
}

qint64 pets(const QUuid& id) { return pets(Preferences::standard(), id); }

qint64 addPet(const QUuid& id)
{
    const qint64 count = addPet(Preferences::standard(), id);
    Preferences::standard().sync();
    return count;
}

void forget(const QUuid& id)
{
    forget(Preferences::standard(), id);
    Preferences::standard().sync();
}

} // namespace qv::CompanionStore
