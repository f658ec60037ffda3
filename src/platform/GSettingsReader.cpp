// GIO first: its headers use "signals" as a name, which Qt defines as a macro.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "platform/GSettingsReader.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <functional>

#include <unistd.h>

namespace qv::platform {

namespace {

QString& keyfilePath()
{
    static QString path;
    return path;
}

// The schema when it is installed (GIO aborts on an unknown one); unref it after use.
GSettingsSchema* lookupSchema(const QString& schemaId)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, schemaId.toUtf8().constData(), TRUE) : nullptr;
}

// Whether the settings store holds nothing but the schemas' defaults: no
// dconf database or profile and no settings keyfile, and no store chosen by
// the environment. Then every key reads as its default, and reading it
// through dconf would start its threads and a bus connection for nothing.
bool storeIsEmpty()
{
    if (qEnvironmentVariableIsSet("GSETTINGS_BACKEND") || qEnvironmentVariableIsSet("DCONF_PROFILE"))
        return false;
    const QString config = QString::fromUtf8(g_get_user_config_dir());
    QStringList files{config + QStringLiteral("/dconf/user"), config + QStringLiteral("/glib-2.0/settings/keyfile"),
                      QStringLiteral("/run/dconf/user/") + QString::number(::getuid()),
                      QStringLiteral("/etc/dconf/profile/user")};
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        files << QString::fromUtf8(*dir) + QStringLiteral("/dconf/profile/user");
    for (const QString& file : files)
        if (::access(QFile::encodeName(file).constData(), F_OK) == 0)
            return false;
    return true;
}

} // namespace

void GSettingsReader::useKeyfile(const QString& path)
{
    keyfilePath() = path;
}

std::optional<GSettingsReader::Values> GSettingsReader::read(const QString& schemaId, const QStringList& keys)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId.toUtf8().constData(), TRUE);
    if (!schema)
        return std::nullopt;
    // One settings object per schema for the whole run: making one subscribes
    // to the settings service, which a check every few seconds should not
    // repeat. Tests with their own keyfile get a fresh one each time.
    static QHash<QString, GSettings*> kept;
    static QMutex keptLock;
    GSettingsBackend* backend = nullptr;
    GSettings* settings = nullptr;
    if (!keyfilePath().isEmpty()) {
        backend = g_keyfile_settings_backend_new(keyfilePath().toUtf8().constData(), "/", nullptr);
        settings = g_settings_new_full(schema, backend, nullptr);
    } else {
        // Readers on other threads share the kept objects (GSettings itself is thread-safe).
        // An empty store is read through one in memory, which answers the
        // defaults as well, until the store has something.
        static GSettingsBackend* const defaults = g_memory_settings_backend_new();
        const bool empty = storeIsEmpty();
        const QString name = empty ? QStringLiteral("defaults:") + schemaId : schemaId;
        const QMutexLocker lock(&keptLock);
        settings = kept.value(name);
        if (!settings) {
            settings = g_settings_new_full(schema, empty ? defaults : nullptr, nullptr);
            kept.insert(name, settings);
        }
    }
    Values values;
    for (const QString& key : keys) {
        const QByteArray name = key.toUtf8();
        if (!g_settings_schema_has_key(schema, name.constData()))
            continue;
        GVariant* value = g_settings_get_value(settings, name.constData());
        if (!value)
            continue;
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            values.text.insert(key, QString::fromUtf8(g_variant_get_string(value, nullptr)));
        gchar* printed = g_variant_print(value, FALSE);
        values.printed.insert(key, QString::fromUtf8(printed));
        g_free(printed);
        g_variant_unref(value);
    }
    if (backend) {
        g_object_unref(settings);
        g_object_unref(backend);
    }
    g_settings_schema_unref(schema);
    return values;
}

bool GSettingsReader::hasSchema(const QString& schemaId)
{
    GSettingsSchema* schema = lookupSchema(schemaId);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

namespace {

// Sets keys of an installed schema through `set` and waits until they are stored.
bool writeKeys(const QString& schemaId, const QStringList& keys, const std::function<bool(GSettings*, const char*, int)>& set)
{
    GSettingsSchema* schema = lookupSchema(schemaId);
    if (!schema)
        return false;
    GSettingsBackend* backend = keyfilePath().isEmpty()
                                    ? nullptr
                                    : g_keyfile_settings_backend_new(keyfilePath().toUtf8().constData(), "/", nullptr);
    GSettings* settings = g_settings_new_full(schema, backend, nullptr);
    bool ok = true;
    g_settings_delay(settings);
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray name = keys.at(i).toUtf8();
        if (!g_settings_schema_has_key(schema, name.constData()))
            continue;
        ok = set(settings, name.constData(), i) && ok;
    }
    g_settings_apply(settings);
    g_settings_sync();
    g_object_unref(settings);
    if (backend)
        g_object_unref(backend);
    g_settings_schema_unref(schema);
    return ok;
}

} // namespace

bool GSettingsReader::write(const QString& schemaId, const QList<QPair<QString, QString>>& strings)
{
    QStringList keys;
    for (const auto& entry : strings)
        keys << entry.first;
    // The values go in as strings, never as settings text: nothing needs quoting.
    return writeKeys(schemaId, keys, [&](GSettings* settings, const char* name, int i) {
        return bool(g_settings_set_string(settings, name, strings.at(i).second.toUtf8().constData()));
    });
}

bool GSettingsReader::writeBooleans(const QString& schemaId, const QList<QPair<QString, bool>>& values)
{
    QStringList keys;
    for (const auto& entry : values)
        keys << entry.first;
    return writeKeys(schemaId, keys, [&](GSettings* settings, const char* name, int i) {
        return bool(g_settings_set_boolean(settings, name, values.at(i).second ? TRUE : FALSE));
    });
}

} // namespace qv::platform
