/*
 * Decides whether a widget may appear on the lock screen and explains why some kinds stay off it.
 * An explicit choice stored with the instance wins; without one, a fixed set of kinds decides. The
 * explanations come from a separate table that has no say in the decision.
 */
#include "desktop/LockScreenPolicy.h"

#include "model/WidgetInstance.h"
#include "settings/Localization.h"

#include <QSet>

namespace qv {

// Only the exact lower-case words count. A missing setting or any other value, such as "Show",
// falls through to the default of the kind.
bool LockScreenPolicy::shows(const WidgetInstance& instance)
{
    const std::optional<QString> choice = instance.setting(key);
    if (choice == QLatin1String("show"))
        return true;
    if (choice == QLatin1String("hide"))
        return false;
    return showsByDefault(instance.kind);
}

// The set lists what is shown, so a kind that is not in it, including a newly added one, stays
// hidden until the user chooses "show". The set is built once, at the first call.
bool LockScreenPolicy::showsByDefault(const QString& kind)
{
    static const QSet<QString> kinds{
        QStringLiteral("clock"),     QStringLiteral("worldclock"), QStringLiteral("countdown"),
        QStringLiteral("timer"),     QStringLiteral("stopwatch"),  QStringLiteral("dayprogress"),
        QStringLiteral("weather"),   QStringLiteral("airquality"), QStringLiteral("rainradar"),
        QStringLiteral("moon"),      QStringLiteral("sun"),        QStringLiteral("starfield"),
        QStringLiteral("worldmap"),  QStringLiteral("battery"),    QStringLiteral("system"),
        QStringLiteral("network"),   QStringLiteral("speedtest"),  QStringLiteral("currency"),
        QStringLiteral("crypto"),    QStringLiteral("sports"),     QStringLiteral("unitconverter"),
    };
    return kinds.contains(kind);
}

// Returns the translated reason for a kind in the table and nullopt for the rest. No kind here is
// also in the default set above, and the two lists must be kept apart by hand: a kind that moves
// to the default set should lose its note. A kind in neither list is hidden without an
// explanation.
std::optional<QString> LockScreenPolicy::privacyNote(const QString& kind)
{
    struct Note {
        const char* kind;
        const char* key;
        const char* english;
    };
    static const Note notes[] = {
        {"stickynote", "lock.why.note", "Shows what you wrote on it."},
        {"clipboard", "lock.why.clipboard", "Shows what you last copied, and that is where passwords end up."},
        {"textdiff", "lock.why.textdiff", "Shows the texts you compare."},
        {"reminders", "lock.why.reminders", "Shows your to-do list."},
        {"calendar", "lock.why.calendar", "Shows where you will be, and with whom."},
        {"nowplaying", "lock.why.nowplaying", "Shows what you are listening to."},
        {"photos", "lock.why.photos", "Shows your own pictures."},
        // This build's own words: the fallback names no other system.
        {"apps", "lock.why.apps", "Shows which apps are on this computer."},
        {"dropzone", "lock.why.dropzone", "Shows the names of files you put there."},
        {"btdevices", "lock.why.btdevices", "Shows the devices you own."},
        {"passwordgenerator", "lock.why.password", "Puts a generated password on screen."},
        {"shortcut", "lock.why.shortcut", "Shows the automations you run."},
        {"activity", "lock.why.activity", "Shows which programs are running."},
        {"appusage", "lock.why.appusage", "Shows which apps you use most."},
        {"disk", "lock.why.disk", "Shows the names of your drives."},
        {"gitstatus", "lock.why.gitstatus", "Shows the project, branch and last commit."},
        {"readinglist", "lock.why.readinglist", "Shows the links you saved to read."},
        {"timemachine", "lock.why.timemachine", "Shows the name of your backup destination."},
        {"sensoruse", "lock.why.sensoruse", "Shows which apps use your camera or microphone."},
    };
    // The text goes through L() at each call, with the English sentence as its second argument, so
    // the table can stay plain static data.
    for (const Note& n : notes) {
        if (kind == QLatin1String(n.kind))
            return L(QString::fromLatin1(n.key), QString::fromLatin1(n.english));
    }
    return std::nullopt;
}

} // namespace qv
