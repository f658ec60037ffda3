#pragma once

#include "layouts/LayoutProfile.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRule.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace qv {

// What the Layouts page says and makes, apart from its views: the one-line
// rule summaries, the row texts, the status line and the fresh rules that
// "Add Smart Rule" and the ideas open the editor on.
namespace LayoutPaneModel {

// The symbol of a trigger kind.
QString triggerSymbol(SmartLayoutRule::Trigger trigger);
// Minutes after midnight as "HH:MM", 24-hour, ASCII digits, clamped to the day.
QString minuteText(int minute);
// When the rule applies, in one line.
QString ruleSummary(const SmartLayoutRule& rule);
// The name of the profile the rule switches to, else "Missing profile".
QString targetName(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles);
// The rule row's second line: the summary, " → " and the target.
QString ruleDetail(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles);

// The widgets of the profile's stored arrangement (held ones not counted).
int widgetCount(const LayoutProfile& profile);
// "3 widgets · saved yesterday".
QString profileSummary(const LayoutProfile& profile, const QDateTime& now);
// The line about how many displays the positions adapt to.
QString displaySummary(int displays);
// The name a new profile is created with: the typed one trimmed, else "New Profile".
QString creationName(const QString& typed);

struct StatusLine {
    QString text;
    QString symbol;
    bool paused = false;
};
StatusLine statusLine(const SmartLayoutCoordinator::Status& status);
// While a hand-made choice pauses the rules: why a rule just saved does not
// apply yet, and when it will.
std::optional<QString> pauseNote(const SmartLayoutCoordinator::Status& status);

enum class Idea { work, app, display };
struct IdeaLook {
    Idea idea;
    QString symbol;
    QColor color;
    QString title;
    QString detail;
};
QList<IdeaLook> ideas();

// A rule as "Add Smart Rule" makes it: 09:00–17:00, enabled, for the active profile.
SmartLayoutRule newRule(const QUuid& activeProfileID);
SmartLayoutRule ideaRule(Idea idea, const QUuid& activeProfileID);

} // namespace LayoutPaneModel
} // namespace qv
