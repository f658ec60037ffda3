#pragma once

#include "layouts/LayoutDisplay.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// One moment a rule is tested against. Clock times are read in the local
// time zone of the process.
struct SmartLayoutContext {
    QDateTime date;
    std::optional<QString> activeApplicationBundleID;
    QList<LayoutDisplay> displays;
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    bool onBattery = false;
    std::optional<int> batteryPercent;
    std::optional<QString> audioOutputUID;
    std::optional<QString> audioOutputName;
};

// A condition that switches to a layout profile.
struct SmartLayoutRule {
    enum class Trigger { schedule, application, display, sun, power, audio };

    QUuid id;
    QString name;
    QUuid profileID;
    bool isEnabled = true;
    Trigger trigger = Trigger::schedule;
    int startMinute = 0;
    int endMinute = 0;
    QString applicationBundleID;
    QString displayID;
    QString displayName;
    std::optional<QString> sunPhase;
    std::optional<int> sunShiftMinutes;
    std::optional<QString> powerMode;
    std::optional<int> batteryBelow;
    std::optional<QString> audioDeviceUID;
    std::optional<QString> audioDeviceName;
    std::optional<QString> displayOrientation;

    static inline const QString phaseDay = QStringLiteral("day");
    static inline const QString phaseNight = QStringLiteral("night");
    static inline const QString powerBattery = QStringLiteral("battery");
    static inline const QString powerPlugged = QStringLiteral("plugged");
    static inline const QString powerLow = QStringLiteral("low");
    static inline const QString orientationPortrait = QStringLiteral("portrait");
    static inline const QString orientationLandscape = QStringLiteral("landscape");

    // The minutes clamped into 0…1439; decoding keeps them as stored.
    static SmartLayoutRule make(QUuid id, QString name, QUuid profileID, bool isEnabled, Trigger trigger,
                                int startMinute, int endMinute);

    static QList<Trigger> allTriggers();
    static QString rawValue(Trigger trigger);
    static std::optional<Trigger> triggerFromRaw(const QString& raw);
    // The localised label of a trigger.
    static QString title(Trigger trigger);

    bool matches(const SmartLayoutContext& context) const;

    // Strict: a missing required key, a wrong type or an unknown trigger gives
    // none; unknown keys are ignored.
    static std::optional<SmartLayoutRule> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const SmartLayoutRule&, const SmartLayoutRule&) = default;
};

namespace SmartLayoutRuleResolver {
// The first rule, in order, whose profile exists and that matches.
std::optional<SmartLayoutRule> matchingRule(const QList<SmartLayoutRule>& rules, const QSet<QUuid>& validProfileIDs,
                                            const SmartLayoutContext& context);
} // namespace SmartLayoutRuleResolver

} // namespace qv
