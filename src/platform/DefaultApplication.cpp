// GIO first: its headers use "signals" as a name, which Qt defines as a macro.
#include <gio/gio.h>

#include "platform/DefaultApplication.h"

namespace qv::platform {

std::optional<QString> DefaultApplication::forType(const QString& mimeType)
{
    GAppInfo* info = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!info)
        return std::nullopt;
    const char* id = g_app_info_get_id(info);
    QString out = id ? QString::fromUtf8(id) : QString();
    g_object_unref(info);
    if (out.endsWith(QLatin1String(".desktop")))
        out.chop(8);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace qv::platform
