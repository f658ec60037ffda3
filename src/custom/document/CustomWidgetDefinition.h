#pragma once

#include "CustomCondition.h"
#include "CustomRow.h"
#include "CustomSource.h"
#include "CustomWidgetIssue.h"
#include "model/WidgetSize.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>

namespace qv {

// The stored and exchanged form of one custom widget; its JSON form is the
// custom widget document.
struct CustomWidgetDefinition {
    static constexpr qint64 currentSchema = 6;
    static constexpr int maximumExtraSources = 3;
    static constexpr int maximumAlerts = 4;
    static const QString& kindPrefix();     // "custom."
    static const QString& fileExtension();  // "qvnidget"
    static const QString& calendarSourceName(); // "events"

    qint64 schema = currentSchema;
    QUuid id = QUuid::createUuid();
    QString name;
    QString symbol = QStringLiteral("square.dashed");
    std::optional<QString> accent;
    QList<WidgetSize> sizes;
    std::optional<CustomSource> source;
    std::optional<QList<CustomSource>> extraSources; // JSON "sources"
    std::optional<QString> link;
    std::optional<QStringList> background;
    QList<CustomRow> rows;
    std::optional<QList<CustomAlert>> alerts;

    bool operator==(const CustomWidgetDefinition&) const = default;

    QString kind() const;
    static bool isCustom(const QString& kind);
    static std::optional<QUuid> idFromKind(const QString& kind);
    // The canonical upper-case UUID text with hyphens, without braces.
    static QString uuidText(const QUuid& id);
    static std::optional<QUuid> uuidFromText(const QString& text);

    QList<CustomSource> allSources() const;
    QList<CustomRow> allRows() const;
    QList<CustomElement> allElements() const;
    QHash<QString, QStringList> choiceOptions() const;
    QList<CustomSource> sources(const QHash<QString, QString>& choices) const;
    // `sources` with each "{choice:NAME}" of their addresses replaced by the
    // pick in `choices` when it is one of NAME's options, else the first option.
    static QList<CustomSource> withPicks(QList<CustomSource> sources, const QHash<QString, QStringList>& options,
                                         const QHash<QString, QString>& choices);
    bool readsCalendarList() const;
    WidgetSize largestSize() const;
    // Changes the row at a flat index of `allRows` where it lies.
    bool updateRow(int flatIndex, const std::function<void(CustomRow&)>& change);
    static bool isWebLink(const QString& text);

    // Pretty JSON with sorted keys; without secrets, no source keeps headers.
    QString fileJSON(bool includeSecrets) const;
    QString exportFilename() const;

    qint64 requiredSchema() const;
    CustomWidgetDefinition sanitized() const;
    QList<CustomWidgetIssue> issues() const;
    bool isRenderable() const;

    // Names of the sources that read a file ("" for the main source).
    QSet<QString> fileSourceNames() const;
    // The sources whose answers stay on this computer: file sources and web
    // sources on this computer or its network ("" is the main source). What
    // they answer never shapes an address that leaves the computer.
    QSet<QString> homeSourceNames() const;
    QList<CustomWidgetIssue> fileDataIssues() const;
};

} // namespace qv
