#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace qv::platform::eds {

// The parts of Evolution Data Server's own D-Bus interfaces that the
// desktop's calendars and task lists are read through: the source registry
// (each source a key file) and the calendar factory's calendars.

// One source of the registry, as its key file says.
struct Source {
    enum class Kind { Calendar, TaskList };
    QString uid;
    QString title;   // DisplayName, in the first of the user's languages it has
    QString parent;  // the parent source's uid, or empty
    bool enabled = true;
    // Its "[Calendar]" or "[Task List]" group, when it has one.
    struct Extension {
        bool present = false;
        QString backend; // BackendName
        QString color;   // "#rrggbb" as kept, or empty
        bool selected = false;
        bool operator==(const Extension&) const = default;
    };
    Extension calendar;
    Extension tasks;
    const Extension& of(Kind kind) const { return kind == Kind::TaskList ? tasks : calendar; }
    bool operator==(const Source&) const = default;
};

// A source's key file (its "Data"): none when it is not one (too long, no
// "[Data Source]" group, a line that is neither a group, a key nor a comment).
// `languages` in the order tried for DisplayName[…] (languageNames()).
std::optional<Source> parseSource(const QString& uid, const QString& keyFile, const QStringList& languages);
// The user's languages as GLib looks them up: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
QStringList languageNames();

// The sources of `kind` that are enabled along with every parent, sorted by
// title (then uid) as the registry lists them.
QList<Source> enabledOf(const QList<Source>& all, Source::Kind kind);
QString titleOf(const QList<Source>& all, const QString& uid);

// The bus names of the registry and the calendar factory, with the version
// the machine offers (e.g. "…Sources5", "…Calendar8"); empty when none is.
struct Names {
    QString sources;
    QString calendars;
    bool sourcesRunning = false; // the registry runs now (not only startable)
    bool operator==(const Names&) const = default;
};
// The highest version of `stem` + digits among `names`.
QString newestName(const QStringList& names, const QString& stem);
// From the names the bus runs and those it can start.
Names namesFrom(const QStringList& running, const QStringList& startable);
// Blocks.
Names namesNow(QDBusConnection bus);
void namesLater(QDBusConnection bus, QObject* context, std::function<void(Names)> done);

inline constexpr int kCallMs = 25000;
extern const QString kManagerPath;
extern const QString kViewInterface;

// The registry's object manager asked for every source.
QDBusMessage askSources(const QString& service);
// Its answer: none when it is not one; sources whose key files do not read are left out.
std::optional<QList<Source>> sourcesFrom(const QDBusMessage& reply);

// A calendar or task list opened through the factory.
struct Client {
    QString service;
    QString path;
};
// Blocks: opens the calendar (or task list) `uid`; none when refused.
std::optional<Client> openNow(QDBusConnection bus, const QString& factory, const QString& uid, bool tasks);
// Blocks: the objects (iCalendar text each) the query `sexp` matches; none when refused.
std::optional<QStringList> objectsNow(QDBusConnection bus, const Client& client, const QString& sexp);

// The calls of a calendar and its views.
QDBusMessage calendarCall(const Client& client, const QString& method);
QDBusMessage viewCall(const QString& service, const QString& view, const QString& method);
QDBusMessage factoryCall(const QString& factory, const QString& uid, bool tasks);
// The factory's answer (object path, bus name), checked.
std::optional<Client> clientFrom(const QDBusMessage& reply);
bool isObjectPath(const QString& path);
bool isBusName(const QString& name);

// Calls `then` on `context`'s thread with the answer (or the error).
void callLater(QDBusConnection bus, const QDBusMessage& call, QObject* context, std::function<void(const QDBusMessage&)> then);

// Delivers a D-Bus signal to a function, for as long as it lives.
class SignalRelay;
SignalRelay* relaySignal(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                         const QString& name, QObject* parent, std::function<void(const QDBusMessage&)> handler);

} // namespace qv::platform::eds
