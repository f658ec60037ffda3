/*
 * Peels the variant wrappings off a settings portal's answer and fetches such answers
 * asynchronously. A read starts with ReadOne and falls back to Read when the portal does not know
 * that method. The answer reaches the callback still wrapped, so portalValue() is a separate step.
 */
#include "platform/PortalValue.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace qv::platform {

QVariant portalValue(QVariant value)
{
    // ReadOne's variant takes one pass and Read's variant within a variant two; the bound stops
    // deeper nesting from being followed without end.
    for (int depth = 0; depth < 3; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = value.value<QDBusArgument>();
            // An argument holding anything but a variant, such as a structure, is left as it is.
            if (arg.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(arg).variant();
        } else
            break;
    }
    return value;
}

namespace {
// Calls itself at most once: the retry passes "Read", which the "ReadOne" test below no longer
// matches.
void readPortalSettingWith(QDBusConnection bus, const QString& ns, const QString& key, QObject* context,
                           std::function<void(const QVariant&)> take, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"), method);
    call << ns << key;
    // The watcher is a child of `context`, so destroying `context` drops the pending call and
    // `take` is never run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [bus, ns, key, context, take, method](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         const QDBusMessage reply = w->reply();
                         // Any other error, or a reply without arguments, ends the read without
                         // calling `take`.
                         if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                             take(reply.arguments().constFirst());
                         else if (method == QLatin1String("ReadOne")
                                  && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                             readPortalSettingWith(bus, ns, key, context, take, QStringLiteral("Read")); // an older portal
                     });
}
} // namespace

void readPortalSetting(QDBusConnection bus, const QString& ns, const QString& key, QObject* context,
                       std::function<void(const QVariant&)> take)
{
    readPortalSettingWith(std::move(bus), ns, key, context, std::move(take), QStringLiteral("ReadOne"));
}

} // namespace qv::platform
