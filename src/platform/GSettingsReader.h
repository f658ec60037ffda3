#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// Reads GSettings keys through GIO, only once the schema is known (GIO aborts
// the process on an unknown schema). Safe from any thread.
class GSettingsReader {
public:
    struct Values {
        QHash<QString, QString> text;    // string keys, as text
        QHash<QString, QString> printed; // every key read, as GVariant text ('…' for strings)
    };

    // The keys of `schema` that it has; none when the schema is not installed.
    static std::optional<Values> read(const QString& schema, const QStringList& keys);

    // Writes string (and enum nick) keys of `schema` and waits until they are
    // stored. Keys the schema lacks are left out; false when the schema is not
    // installed or a value is refused.
    static bool write(const QString& schema, const QList<QPair<QString, QString>>& strings);
    // The same for Boolean keys.
    static bool writeBooleans(const QString& schema, const QList<QPair<QString, bool>>& values);
    static bool hasSchema(const QString& schema);

    // Tests read this keyfile instead of the default backend; empty: default.
    static void useKeyfile(const QString& path);
};

} // namespace qv::platform
