#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv {

// The custom widgets as the link commands see them: each definition's name
// and the cache keys of the sources it fetches now, and a forced reload of one
// source.
class CustomSourceCatalog : public QObject {
    Q_OBJECT
public:
    struct Definition {
        QString name;
        QStringList sourceKeys;
    };
    using QObject::QObject;
    // In the user's order.
    virtual QList<Definition> definitions() const = 0;
    // Resets the source's fetch state and fetches it again at once.
    virtual void forceReload(const QString& cacheKey) = 0;
};

} // namespace qv
