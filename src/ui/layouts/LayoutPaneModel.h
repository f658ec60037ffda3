#pragma once

#include "layouts/LayoutProfile.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRule.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <optional>

namespace qv {

class SmartLayoutStatusShare;

// What the Layouts page works on: the process's profile and rule stores and
// the coordinator that switches, creates and deletes profiles.
struct LayoutsPaneStores {
    LayoutProfileStore* profiles = nullptr;
    SmartLayoutRuleStore* rules = nullptr;
    SmartLayoutCoordinator* coordinator = nullptr;
    GridStore* grid = nullptr;
    bool complete() const { return profiles && rules && coordinator && grid; }
    // The agent's automation state when another process runs the rules.
    SmartLayoutStatusShare* agentStatus = nullptr;
};

// Stores of a page that must not touch the user's files (a picture): a
// private folder removed with them.
struct TemporaryLayoutStores {
    QTemporaryDir folder; // first, so that it goes after the stores that write into it
    GridStore grid;
    LayoutProfileStore profiles;
    SmartLayoutRuleStore rules;
    SmartLayoutCoordinator coordinator;
    // Over `layout` when given (a picture's page shows the starter desktop), else an empty one.
    explicit TemporaryLayoutStores(const std::optional<GridLayout>& layout = std::nullopt);
    ~TemporaryLayoutStores();
    LayoutsPaneStores stores();
};

// What the Layouts page says, reads and writes, apart from its views: the
// one-line rule summaries, the row texts, the status line, the fresh rules
// that "Add Smart Rule" and the ideas open the editor on, and every change
// the page's rows and alerts make to the stores.
class LayoutPaneModel : public QObject {
    Q_OBJECT
public:
    // The symbol of a trigger kind.
    static QString triggerSymbol(SmartLayoutRule::Trigger trigger);
    // Minutes after midnight as "HH:MM", 24-hour, ASCII digits, clamped to the day.
    static QString minuteText(int minute);
    // When the rule applies, in one line.
    static QString ruleSummary(const SmartLayoutRule& rule);
    // The name of the profile the rule switches to, else "Missing profile".
    static QString targetName(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles);
    // The rule row's second line: the summary, " → " and the target.
    static QString ruleDetail(const SmartLayoutRule& rule, const QList<LayoutProfile>& profiles);

    // The widgets of the profile's stored arrangement (held ones not counted).
    static int widgetCount(const LayoutProfile& profile);
    // "3 widgets · saved yesterday".
    static QString profileSummary(const LayoutProfile& profile, const QDateTime& now);
    // The line about how many displays the positions adapt to.
    static QString displaySummary(int displays);
    // The name a new profile is created with: the typed one trimmed, else "New Profile".
    static QString creationName(const QString& typed);

    struct StatusLine {
        QString text;
        QString symbol;
        bool paused = false;
    };
    static StatusLine statusLine(const SmartLayoutCoordinator::Status& status);
    // While a hand-made choice pauses the rules: why a rule just saved does not
    // apply yet, and when it will.
    static std::optional<QString> pauseNote(const SmartLayoutCoordinator::Status& status);

    enum class Idea { work, app, display };
    struct IdeaLook {
        Idea idea;
        QString symbol;
        QColor color;
        QString title;
        QString detail;
    };
    static QList<IdeaLook> ideas();

    // A rule as "Add Smart Rule" makes it: 09:00–17:00, enabled, for the active profile.
    static SmartLayoutRule newRule(const QUuid& activeProfileID);
    static SmartLayoutRule ideaRule(Idea idea, const QUuid& activeProfileID);

    explicit LayoutPaneModel(LayoutsPaneStores stores, QObject* parent = nullptr);
    const LayoutsPaneStores& stores() const { return m_stores; }

    // What the rows show.
    const QList<LayoutProfile>& profiles() const;
    QUuid activeProfileID() const;
    std::optional<LayoutProfile> profile(const QUuid& id) const;
    const QList<SmartLayoutRule>& rules() const;
    QString detailOf(const SmartLayoutRule& rule) const { return ruleDetail(rule, profiles()); }
    // The automation's state: the agent's when another process runs the
    // rules, else this process's coordinator.
    SmartLayoutCoordinator::Status status() const;
    StatusLine currentStatus() const { return statusLine(status()); }
    // The pause note under the rules; none without a rule, since then the
    // pause holds nothing back.
    std::optional<QString> waitingNote() const;
    // The note the rule editor opens with.
    QString editorNote() const { return pauseNote(status()).value_or(QString()); }
    // The rules "Add Smart Rule" and the ideas open the editor on.
    SmartLayoutRule freshRule() const { return newRule(activeProfileID()); }
    SmartLayoutRule freshIdea(Idea idea) const { return ideaRule(idea, activeProfileID()); }

    // What the rows, buttons and alerts do.
    void activate(const QUuid& id);
    // Creates a profile under the typed name (else "New Profile").
    void createProfile(const QString& typed);
    void duplicate(const QUuid& id);
    void saveCurrent();
    // The store trims, refuses a blank name and makes it unique.
    void rename(const QUuid& id, const QString& typed);
    void deleteProfile(const QUuid& id);
    void deleteRule(const QUuid& id);
    void setRuleEnabled(const QUuid& id, bool enabled);
    void resume();
    // Replaces the rule of that id, else appends it, then lets the rules take
    // effect unless a hand-made switch paused them. True when the rule waits
    // for the pause to end.
    bool storeRule(const SmartLayoutRule& rule);

signals:
    // Something the page shows changed.
    void changed();

private:
    LayoutsPaneStores m_stores;
    QPointer<SmartLayoutStatusShare> m_agentStatus; // may end before the page
};

} // namespace qv
