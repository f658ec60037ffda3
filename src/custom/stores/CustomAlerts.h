#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

namespace qv {

struct CustomValueBag;
struct CustomWidgetDefinition;
namespace platform {
class DesktopNotifier;
}

// The one checker of custom widgets' alert rules: a widget's rules are
// evaluated at most every 30 s, an alert fires when its condition turns from
// false to true, and at most once an hour. Its state lives in memory only.
// Main thread only.
class CustomAlerts : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 checkIntervalSeconds = 30;
    static constexpr qint64 quietSeconds = 3600;

    // Notifications go to `notifier`, which outlives this object.
    explicit CustomAlerts(platform::DesktopNotifier& notifier, QObject* parent = nullptr);

    // Evaluates the definition's alerts when due and posts what they produce;
    // `bag` is called only then, and at most once. With QVX_SILENT set
    // (any value) nothing is posted, yet the state moves on.
    void checkIfDue(const CustomWidgetDefinition& definition, const std::function<CustomValueBag()>& bag,
                    const QDateTime& now);
    // Evaluates every alert once and returns the texts to post, in alert order.
    QStringList due(const CustomWidgetDefinition& definition, const CustomValueBag& values, const QDateTime& now);

    // "<widget UUID>|<alert position>"
    static QString alertKey(const QUuid& widget, int position);

signals:
    // One notification handed to the notifier.
    void posted(const QString& title, const QString& body);

private:
    platform::DesktopNotifier& m_notifier;
    QHash<QString, bool> m_held;
    QHash<QString, QDateTime> m_sentAt;
    QHash<QUuid, QDateTime> m_checkedAt;
    bool m_askedForPermission = false;
};

} // namespace qv
