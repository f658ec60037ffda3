#pragma once

#include "WidgetSize.h"

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

using WidgetSettings = QMap<QString, QString>;
struct WidgetOption;

// One widget placed by the user: its kind, size, place and own settings.
struct WidgetInstance {
    QUuid id;
    QString kind;
    WidgetSize size = WidgetSize::large;
    int order = 0;
    int page = 0;
    int col = -1;
    int row = -1;
    std::optional<double> posX;
    std::optional<double> posY;
    std::optional<WidgetSettings> settings;
    std::optional<QUuid> stackID;
    std::optional<int> stackIndex;

    WidgetInstance() = default;
    // Applies the retired-kind rule (RetiredKind): a retired kind with a size becomes its successor at that size.
    WidgetInstance(QUuid id, QString kind, WidgetSize size, int order = 0, int page = 0, int col = -1,
                   int row = -1, std::optional<double> posX = {}, std::optional<double> posY = {},
                   std::optional<WidgetSettings> settings = {}, std::optional<QUuid> stackID = {},
                   std::optional<int> stackIndex = {});

    // The highest page an instance can sit on (pages count from 0).
    static constexpr int maxPage = 999;

    static constexpr double minScale = 1.0;
    static constexpr double maxScale = 2.5;
    // A tile-scale text turned into a scale: absent or unparsable gives 1, the
    // rest is clamped to 1…2.5 and rounded to steps of 0.05.
    static double scaleFrom(const std::optional<QString>& text);
    // The free scale every tile may carry, "tileScale", read by scale().
    static const WidgetOption& tileScaleOption();

    QSizeF nominalPixelSize() const { return nominalPoints(size); }
    double scale() const;
    QSizeF pixelSize() const { return nominalPixelSize() * scale(); }
    bool isLocked() const;
    bool isPlaced() const { return col >= 0 && row >= 0; }
    bool inStack() const { return stackID.has_value(); }
    bool hasFreePosition() const { return posX.has_value() && posY.has_value(); }
    // The instance at the plain size of its span.
    WidgetInstance withoutFreeScale() const;

    // A settings value, or none when absent.
    std::optional<QString> setting(const QString& key) const;
    void setSetting(const QString& key, const QString& value);

    // Reads one instance object; none (with the reason) when it cannot be read.
    static std::optional<WidgetInstance> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    // Fails only for a position that is not a finite number.
    bool toJson(nlohmann::ordered_json& out) const;

    friend bool operator==(const WidgetInstance&, const WidgetInstance&) = default;

private:
    void applyRetiredKind();
};

// Canonical upper-case 8-4-4-4-12 text of a UUID, and the strict reverse.
QString uuidText(const QUuid& id);
std::optional<QUuid> uuidFromText(const QString& text);

} // namespace qv
