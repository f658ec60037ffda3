/*
 * Keeps the opened headlines as a list of text keys, oldest first, mirrored in a hash set for
 * lookups. Construction and each markRead load the stored list through take, which rebuilds both
 * members together. markRead then adds a key that is new, trims, writes back, and emits changed on
 * both of its paths.
 */
#include "services/news/NewsReadStore.h"

#include "settings/Preferences.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace qv {

NewsReadStore::NewsReadStore(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    take(m_preferences.stringList(preferenceKey)); // a value of another type reads as no marks
}

NewsReadStore& NewsReadStore::shared()
{
    static NewsReadStore* store = new NewsReadStore(Preferences::standard()); // lives as long as the process
    return *store;
}

// Only the tail is kept: with 405 stored keys, mid(5) drops the five oldest. The list holds the
// order and the set answers isRead, so both must change together.
void NewsReadStore::take(const QStringList& stored)
{
    m_keys = stored.mid(std::max<qsizetype>(0, stored.size() - maxKeys));
    m_lookup = QSet<QString>(m_keys.begin(), m_keys.end());
}

static bool isTracking(const QString& name)
{
    const QString n = name.toLower();
    return n.startsWith(QLatin1String("utm_")) || n == QLatin1String("fbclid") || n == QLatin1String("gclid")
        || n == QLatin1String("mc_cid") || n == QLatin1String("mc_eid");
}

QString NewsReadStore::key(const FeedItem& item)
{
    QString k;
    const QString link = item.link.value_or(QString()).trimmed();
    if (link.isEmpty()) {
        k = item.title.toLower();
    } else {
        QString base = link;
        // The fragment goes first, since a ? after the # does not start a query.
        // /A?utm_source=x&id=7#top ends as /a?id=7. The kept parameters stay in their order, so
        // the same ones in another order make another key.
        if (const qsizetype hash = base.indexOf(QLatin1Char('#')); hash >= 0)
            base.truncate(hash);
        QString query;
        if (const qsizetype q = base.indexOf(QLatin1Char('?')); q >= 0) {
            const QString items = base.mid(q + 1);
            base.truncate(q);
            QStringList kept;
            for (const QString& pair : items.split(QLatin1Char('&'), Qt::SkipEmptyParts))
                if (!isTracking(pair.section(QLatin1Char('='), 0, 0)))
                    kept << pair;
            query = kept.join(QLatin1Char('&'));
        }
        k = (query.isEmpty() ? base : base + QLatin1Char('?') + query).toLower();
    }
    if (k.size() > maxKeyLength)
        k = QStringLiteral("sha256:") + QString::fromLatin1(QCryptographicHash::hash(k.toUtf8(), QCryptographicHash::Sha256).toHex());
    return k;
}

void NewsReadStore::markRead(const FeedItem& item)
{
    const QString k = key(item);
    m_preferences.sync();
    take(m_preferences.stringList(preferenceKey));
    if (m_lookup.contains(k)) {
        emit changed(); // what another process marked may be new here
        return;
    }
    m_keys.append(k);
    m_lookup.insert(k);
    // take has already cut the list to the limit, so this drops one key at most.
    while (m_keys.size() > maxKeys)
        m_lookup.remove(m_keys.takeFirst());
    m_preferences.setValue(preferenceKey, m_keys);
    m_preferences.sync();
    emit changed();
}

} // namespace qv
