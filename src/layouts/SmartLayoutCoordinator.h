#pragma once

#include "layouts/DesktopTasks.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "layouts/LayoutProfile.h"
#include "layouts/SmartLayoutFacts.h"
#include "layouts/SmartLayoutRule.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class GridStore;
class LayoutProfileStore;
class SmartLayoutRuleStore;

// The automation over the layout profiles: captures the live arrangement into
// the active profile, evaluates the smart rules whenever a fact they read may
// have changed, switches profiles (remembering the one before the rules took
// over) and pauses the rules after a hand-made switch. Main thread only.
class SmartLayoutCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double captureDelay = 0.75;
    static constexpr double ruleChangeDelay = 0.25;
    static constexpr double evaluationInterval = 30;
    static constexpr qint64 manualPauseSeconds = 900;
    // This program's own application id: bringing it forward changes nothing.
    static inline const QString ownApplicationID = QStringLiteral("quorvane");

    struct Status {
        enum class Kind { manualPause, applied, idle };
        Kind kind = Kind::idle;
        QDateTime until;
        QString ruleName;
        QString profileName;
        static Status paused(const QDateTime& until) { return {Kind::manualPause, until, {}, {}}; }
        static Status appliedRule(const QString& rule, const QString& profile) { return {Kind::applied, {}, rule, profile}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    SmartLayoutCoordinator(LayoutProfileStore& profiles, SmartLayoutRuleStore& rules, GridStore& grid,
                           SmartLayoutFacts facts = {}, QObject* parent = nullptr);
    ~SmartLayoutCoordinator() override;

    void start();
    // Captures the live arrangement (only after start()) and ends automation.
    void stop();
    bool isStarted() const { return m_started; }

    // True when the evaluation made another profile active.
    bool evaluateNow(bool ignoringManualPause = false, bool afterTopologyChange = false);
    // True when the profile is active afterwards and its arrangement is on the desktop.
    bool activateProfile(const QUuid& id, bool manual, bool capturingOutgoing);
    LayoutProfile createProfile(const QString& name);
    std::optional<LayoutProfile> duplicateProfile(const QUuid& id);
    bool deleteProfile(const QUuid& id);
    void saveCurrentProfile();
    void resumeAutomation();

    // Notices, acted on only while started.
    void applicationActivated(const std::optional<QString>& applicationID);
    void displaysSettled(const ScreenTopologyWatcher::Change& change);

    const Status& status() const { return m_status; }
    std::optional<QUuid> profileBeforeRules() const { return m_profileBeforeRules; }
    std::optional<QDateTime> manualPauseUntil() const { return m_manualPauseUntil; }
    // Keeps an arrangement the active profile is about to lose (a backup the
    // user can restore); false when it could not be kept.
    void setArrangementKeeper(std::function<bool(const GridLayout&)> keeper) { m_keepArrangement = std::move(keeper); }

    // The pending captures, evaluations and the periodic timer; tests step them.
    DesktopTasks& tasks() { return m_tasks; }

signals:
    void statusChanged();

private:
    QDateTime now() const;
    QList<LayoutDisplay> displays() const;
    SmartLayoutContext makeContext() const;
    void setStatus(const Status& status);
    void putActiveProfileOnDesktop(const QList<LayoutDisplay>& displays);
    // False when grid.json must stay on the desktop as it is.
    bool adoptLiveGridIfChanged();
    void captureLive();
    void armPeriodic();

    LayoutProfileStore& m_profiles;
    SmartLayoutRuleStore& m_rules;
    GridStore& m_grid;
    SmartLayoutFacts m_facts;
    std::function<bool(const GridLayout&)> m_keepArrangement;
    DesktopTasks m_tasks;
    QList<QMetaObject::Connection> m_connections;
    Status m_status;
    std::optional<QString> m_lastExternalApplicationID;
    std::optional<QDateTime> m_manualPauseUntil;
    std::optional<QUuid> m_profileBeforeRules;
    bool m_started = false;
};

} // namespace qv
