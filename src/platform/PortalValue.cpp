#include "platform/PortalValue.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace qv::platform {

QVariant portalValue(QVariant value)
{
    for (int depth = 0; depth < 3; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = value.value<QDBusArgument>();
            if (arg.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(arg).variant();
        } else
            break;
    }
    return value;
}

} // namespace qv::platform
