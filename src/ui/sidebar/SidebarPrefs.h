#pragma once

#include "model/WidgetRegistry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace qv {

class Preferences;

// How the settings window's widget catalogue is ordered, which kinds it
// leaves out and when each kind was last opened. Every change is written at
// once to "quorvane.sidebar.order", ".hidden" (sorted) and ".lastUsed"
// (kind to seconds since 1970). Without preferences it works in memory only.
class SidebarPrefs : public QObject {
    Q_OBJECT
public:
    enum class Order { standard, name, recent };
    static QString rawValue(Order order);
    static std::optional<Order> orderFrom(const QString& raw);
    // "Default order", "Name", "Recently used", localised.
    static QString title(Order order);

    inline static const QString orderKey = QStringLiteral("quorvane.sidebar.order");
    inline static const QString hiddenKey = QStringLiteral("quorvane.sidebar.hidden");
    inline static const QString lastUsedKey = QStringLiteral("quorvane.sidebar.lastUsed");

    // The store over the standard preferences, made on first use.
    static SidebarPrefs& shared();
    explicit SidebarPrefs(Preferences* defaults, QObject* parent = nullptr);

    Order order() const { return m_order; }
    void setOrder(Order order);
    const QSet<QString>& hidden() const { return m_hidden; }
    const QHash<QString, double>& lastUsed() const { return m_lastUsed; }

    void touch(const QString& kind, const QDateTime& now);
    void hide(const QString& kind);
    void unhide(const QString& kind);
    void unhideAll();

    // While searching every definition; otherwise those not hidden, in order.
    QList<WidgetDefinitionPtr> visible(const QList<WidgetDefinitionPtr>& definitions, bool searching) const;
    static QList<WidgetDefinitionPtr> arranged(const QList<WidgetDefinitionPtr>& definitions, Order order,
                                               const QHash<QString, double>& lastUsed);
    // Of the ten favourite kinds, in their fixed order, those given.
    static QList<WidgetDefinitionPtr> favourites(const QList<WidgetDefinitionPtr>& among);
    static const QStringList& favouriteKinds();

signals:
    // Published whenever order, hidden or the recent order's input changes.
    void changed();

private:
    void writeHidden();

    Preferences* m_defaults = nullptr;
    Order m_order = Order::standard;
    QSet<QString> m_hidden;
    QHash<QString, double> m_lastUsed;
};

} // namespace qv
