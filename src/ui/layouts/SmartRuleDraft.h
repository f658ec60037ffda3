#pragma once

#include "layouts/LayoutDisplay.h"
#include "layouts/SmartLayoutRule.h"

#include <QList>
#include <QString>
#include <QTime>

namespace qv {

// The rule editor's copy of one rule and how each control reads and writes
// it. Changing the trigger changes the trigger alone: the other kinds' fields
// keep their values and are saved with the rule.
class SmartRuleDraft {
public:
    struct Output {
        QString uid;
        QString name;
        friend bool operator==(const Output&, const Output&) = default;
    };
    struct Application {
        QString id;
        QString name;
    };

    static constexpr int shiftLimit = 180;
    static constexpr int shiftStep = 15;
    static constexpr int batteryMin = 5;
    static constexpr int batteryMax = 80;
    static constexpr int batteryStep = 5;
    static constexpr int batteryDefault = 20;

    explicit SmartRuleDraft(SmartLayoutRule rule);

    const SmartLayoutRule& rule() const { return m_rule; }
    void setName(const QString& name) { m_rule.name = name; }
    void setTrigger(SmartLayoutRule::Trigger trigger) { m_rule.trigger = trigger; }
    void setProfile(const QUuid& id) { m_rule.profileID = id; }

    // A clock time, not a date: the minutes of the day, clamped into it.
    static QTime timeOf(int minute);
    static int minuteOf(const QTime& time);
    QTime start() const { return timeOf(m_rule.startMinute); }
    QTime end() const { return timeOf(m_rule.endMinute); }
    void setStart(const QTime& time) { m_rule.startMinute = minuteOf(time); }
    void setEnd(const QTime& time) { m_rule.endMinute = minuteOf(time); }

    // The field shows the id as typed; the rule keeps it without blanks and
    // line breaks around it, since a pasted newline would never match.
    QString applicationText() const { return m_applicationText; }
    void setApplicationText(const QString& typed);
    // An application chosen from the list; a rule still named "Work hours" or
    // not named at all is named after it.
    void chooseApplication(const Application& application);

    // The display picker's selection: the stored id, else the first display's.
    QString displaySelection(const QList<LayoutDisplay>& displays) const;
    void chooseDisplay(const QString& id, const QList<LayoutDisplay>& displays);
    // The picker came on screen: a rule without a display takes the first.
    void fillDisplay(const QList<LayoutDisplay>& displays);
    // "" for either way.
    QString orientation() const { return m_rule.displayOrientation.value_or(QString()); }
    void setOrientation(const QString& orientation);

    QString sunPhase() const;
    void setSunPhase(const QString& phase) { m_rule.sunPhase = phase; }
    int sunShift() const;
    void setSunShift(int minutes);

    QString powerMode() const;
    void setPowerMode(const QString& mode) { m_rule.powerMode = mode; }
    bool showsBattery() const { return powerMode() == SmartLayoutRule::powerLow; }
    int batteryBelow() const;
    void setBatteryBelow(int percent);

    // The outputs offered: the connected ones, then a remembered one that is
    // not connected now, under its stored name (its uid without one).
    QList<Output> outputEntries(const QList<Output>& connected) const;
    QString outputSelection(const QList<Output>& connected) const;
    void chooseOutput(const QString& uid, const QList<Output>& connected);
    void fillOutput(const QList<Output>& connected);

    // What Save hands over: a name of blanks only becomes the trigger's title.
    SmartLayoutRule finished() const;

private:
    SmartLayoutRule m_rule;
    QString m_applicationText;
};

} // namespace qv
