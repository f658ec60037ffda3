#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

namespace qv {

// Earlier versions of each custom widget, newest first, and the bin of
// deleted widgets. Pure values; the store saves them.
struct CustomWidgetHistory {
    static constexpr int maxVersions = 8;
    static constexpr int maxDeleted = 10;
    // Stored dates count seconds from 2001-01-01 UTC.
    static constexpr qint64 referenceOffset = 978307200;

    struct Version {
        QUuid id = QUuid::createUuid();
        QDateTime date;
        CustomWidgetDefinition widget;
        bool operator==(const Version&) const = default;
    };

    // Keyed by the widget's canonical UUID text.
    QHash<QString, QList<Version>> versions;
    QList<Version> deleted;

    bool operator==(const CustomWidgetHistory&) const = default;

    // Keeps `widget` as its newest version, unless that equals it already.
    void remember(const CustomWidgetDefinition& widget, const QDateTime& now);
    // Moves `widget` into the bin, dropping its versions.
    void bin(const CustomWidgetDefinition& widget, const QDateTime& now);
    QList<Version> versionsOf(const QUuid& id) const;

    QByteArray encoded() const;
    static std::optional<CustomWidgetHistory> decode(const QByteArray& data);
};

} // namespace qv
