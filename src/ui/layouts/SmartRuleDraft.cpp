/*
 * Holds a working copy of a smart layout rule while it is edited and turns raw input into values
 * the rule can store. Getters supply a fallback for an unset field without writing it, while the
 * set, choose and fill methods change the copy. The display and output lists are passed in on each
 * call, so the draft keeps no record of what is connected. finished() hands back the result as a
 * separate rule.
 */
#include "SmartRuleDraft.h"

#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

// The text is read from m_rule because the parameter has already been moved from, so m_rule must
// be declared before m_applicationText.
SmartRuleDraft::SmartRuleDraft(SmartLayoutRule rule)
    : m_rule(std::move(rule))
    , m_applicationText(m_rule.applicationBundleID)
{
}

QTime SmartRuleDraft::timeOf(int minute)
{
    // Minutes count from midnight: 545 gives 09:05, and 1440 or more stops at 23:59, since QTime
    // has no 24:00.
    const int m = std::clamp(minute, 0, 1439);
    return QTime(m / 60, m % 60);
}

int SmartRuleDraft::minuteOf(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.hour() * 60 + time.minute();
}

void SmartRuleDraft::setApplicationText(const QString& typed)
{
    // The field keeps the text exactly as typed, spaces included, while the rule gets the trimmed
    // identifier.
    m_applicationText = typed;
    m_rule.applicationBundleID = typed.trimmed();
}

void SmartRuleDraft::chooseApplication(const Application& application)
{
    const QString id = application.id.trimmed();
    if (id.isEmpty())
        return;
    setApplicationText(id);
    const QString defaultName = L(QStringLiteral("layouts.rule.defaultName"), QStringLiteral("Work hours"));
    // Only an empty name or the localized default is replaced, so a name the user typed survives
    // choosing an application.
    if (m_rule.name.isEmpty() || m_rule.name == defaultName) {
        const QString name = application.name.isEmpty() ? id : application.name;
        m_rule.name = L(QStringLiteral("layouts.rule.openApp"), QStringLiteral("Open %@"), name);
    }
}

QString SmartRuleDraft::displaySelection(const QList<LayoutDisplay>& displays) const
{
    // A stored display wins even when it is not in the list; the first one is merely shown until
    // fillDisplay() writes it.
    if (!m_rule.displayID.isEmpty() || displays.isEmpty())
        return m_rule.displayID;
    return displays.first().id;
}

void SmartRuleDraft::chooseDisplay(const QString& id, const QList<LayoutDisplay>& displays)
{
    m_rule.displayID = id;
    // Cleared first so that an id missing from the list does not keep the previous display's name.
    m_rule.displayName.clear();
    for (const LayoutDisplay& d : displays)
        if (d.id == id) {
            m_rule.displayName = d.name;
            break;
        }
}

void SmartRuleDraft::fillDisplay(const QList<LayoutDisplay>& displays)
{
    if (m_rule.displayID.isEmpty() && !displays.isEmpty())
        chooseDisplay(displays.first().id, displays);
}

void SmartRuleDraft::setOrientation(const QString& orientation)
{
    if (orientation.isEmpty())
        m_rule.displayOrientation.reset();
    else
        m_rule.displayOrientation = orientation;
}

QString SmartRuleDraft::sunPhase() const { return m_rule.sunPhase.value_or(SmartLayoutRule::phaseNight); }

int SmartRuleDraft::sunShift() const { return std::clamp(m_rule.sunShiftMinutes.value_or(0), -shiftLimit, shiftLimit); }

void SmartRuleDraft::setSunShift(int minutes)
{
    // Dividing as double lets lround pick the nearest step, where integer division would cut
    // toward zero.
    const int stepped = int(std::lround(double(std::clamp(minutes, -shiftLimit, shiftLimit)) / shiftStep)) * shiftStep;
    m_rule.sunShiftMinutes = stepped;
}

QString SmartRuleDraft::powerMode() const { return m_rule.powerMode.value_or(SmartLayoutRule::powerBattery); }

int SmartRuleDraft::batteryBelow() const
{
    return std::clamp(m_rule.batteryBelow.value_or(batteryDefault), batteryMin, batteryMax);
}

void SmartRuleDraft::setBatteryBelow(int percent)
{
    const int clamped = std::clamp(percent, batteryMin, batteryMax);
    m_rule.batteryBelow = int(std::lround(double(clamped) / batteryStep)) * batteryStep;
}

QList<SmartRuleDraft::Output> SmartRuleDraft::outputEntries(const QList<Output>& connected) const
{
    QList<Output> out = connected;
    if (const std::optional<QString>& uid = m_rule.audioDeviceUID) {
        const bool listed = std::any_of(connected.cbegin(), connected.cend(), [&](const Output& o) { return o.uid == *uid; });
        // A remembered output that is unplugged stays selectable, labelled by its uid if no name
        // was stored.
        if (!listed) {
            const QString name = m_rule.audioDeviceName.value_or(QString());
            out.append({*uid, name.isEmpty() ? *uid : name});
        }
    }
    return out;
}

QString SmartRuleDraft::outputSelection(const QList<Output>& connected) const
{
    if (m_rule.audioDeviceUID)
        return *m_rule.audioDeviceUID;
    return connected.isEmpty() ? QString() : connected.first().uid;
}

void SmartRuleDraft::chooseOutput(const QString& uid, const QList<Output>& connected)
{
    m_rule.audioDeviceUID = uid;
    // Without a match the stored name stays, so picking the remembered, disconnected output again
    // keeps its label.
    for (const Output& o : connected)
        if (o.uid == uid) {
            m_rule.audioDeviceName = o.name;
            return;
        }
}

void SmartRuleDraft::fillOutput(const QList<Output>& connected)
{
    if (!m_rule.audioDeviceUID && !connected.isEmpty())
        chooseOutput(connected.first().uid, connected);
}

SmartLayoutRule SmartRuleDraft::finished() const
{
    SmartLayoutRule rule = m_rule;
    // A name of only spaces counts as blank and takes the trigger's title; the draft itself is
    // unchanged.
    if (rule.name.trimmed().isEmpty())
        rule.name = SmartLayoutRule::title(rule.trigger);
    return rule;
}

} // namespace qv
