#pragma once

#include "services/news/FeedParser.h"

#include <QObject>
#include <QSet>
#include <QStringList>

namespace qv {

class Preferences;

// Which headlines were opened, shared by every News tile and kept across
// restarts under "quorvane.news.read": the newest 400 keys, oldest first.
// Main thread.
class NewsReadStore : public QObject {
    Q_OBJECT
public:
    static constexpr int maxKeys = 400;
    static constexpr int maxKeyLength = 2048; // longer keys are stored hashed
    inline static const QString preferenceKey = QStringLiteral("quorvane.news.read");

    explicit NewsReadStore(Preferences& preferences, QObject* parent = nullptr);
    static NewsReadStore& shared();

    // The item's key: its link lower-cased, without fragment and tracking
    // parameters (utm_*, fbclid, gclid, mc_cid, mc_eid) but with every other
    // parameter, so ?p=1 and ?p=2 stay two articles; without a link, its
    // whole title lower-cased.
    static QString key(const FeedItem& item);

    bool isRead(const FeedItem& item) const { return m_lookup.contains(key(item)); }
    const QStringList& keys() const { return m_keys; }
    // Marks the item read; a second mark of one key changes nothing. The
    // stored list is read again first, so marks another process made stay.
    void markRead(const FeedItem& item);

signals:
    void changed();

private:
    void take(const QStringList& stored);

    Preferences& m_preferences;
    QStringList m_keys;
    QSet<QString> m_lookup;
};

} // namespace qv
