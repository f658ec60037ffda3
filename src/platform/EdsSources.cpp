/*
 * Turns the calendar store's D-Bus replies into checked plain values and builds the calls that
 * fetch them. Service names come first (namesNow() or namesLater()), then askSources() and
 * sourcesFrom(), which hands each source's key-file text to parseSource(); enabledOf() filters and
 * sorts the outcome. A calendar is reached through factoryCall() and clientFrom(), which yield the
 * bus name and path that later calls are addressed to, and it must be opened before it is queried.
 * The `Now` functions block for the reply, the `Later` ones go through callLater(), and signals
 * arrive through SignalRelay objects.
 */
#include "platform/EdsSources.h"

#include <QCollator>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qv::platform::eds {

const QString kManagerPath = QStringLiteral("/org/gnome/evolution/dataserver/SourceManager");
const QString kViewInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarView");

namespace {

const QString kSourceInterface = QStringLiteral("org.gnome.evolution.dataserver.Source");
const QString kCalendarInterface = QStringLiteral("org.gnome.evolution.dataserver.Calendar");
const QString kFactoryInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory");
const QString kFactoryPath = QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory");

// A registry's key file is a few KB; one far larger is not a source's.
constexpr qsizetype kMaxKeyFile = 256 * 1024;

// A key file's value with its escapes undone; none when one is not a key file's.
std::optional<QString> unescaped(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the value is refused; otherwise
        // the increment also steps over the escaped character.
        if (++i == raw.size())
            return std::nullopt;
        switch (raw[i].unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Anything but the four spellings, an empty string included, gives none, so each caller picks its
// own default.
std::optional<bool> boolean(const QString& value)
{
    if (value == u"true" || value == u"1")
        return true;
    if (value == u"false" || value == u"0")
        return false;
    return std::nullopt;
}

using Group = QHash<QString, QString>;

// GKeyFile's text: groups of keys, comments and blank lines; none when a line is neither.
std::optional<QHash<QString, Group>> keyFile(const QString& text)
{
    QHash<QString, Group> groups;
    // Points into `groups`; a new header may rehash the table, but that same line sets the pointer
    // afresh.
    Group* group = nullptr;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3)
                return std::nullopt;
            const QStringView name = line.mid(1, line.size() - 2);
            if (name.contains(u'[') || name.contains(u']'))
                return std::nullopt;
            // A header seen again continues its group, and a key seen again takes the later value.
            group = &groups[name.toString()];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Refuses a key before any header, a line without "=" and one that starts with it.
        if (!group || equals <= 0)
            return std::nullopt;
        const QStringView key = line.left(equals).trimmed();
        if (key.isEmpty())
            return std::nullopt;
        // A value that does not unescape reads as absent, as GLib leaves it.
        if (const auto value = unescaped(line.mid(equals + 1).trimmed()))
            group->insert(key.toString(), *value);
        else
            group->remove(key.toString());
    }
    return groups;
}

// Tries the key with each language in the given order, DisplayName[de_DE] before DisplayName[de],
// then the plain key; an empty string when that is missing too.
QString localized(const Group& group, const QString& key, const QStringList& languages)
{
    for (const QString& language : languages) {
        const auto it = group.constFind(key + u'[' + language + u']');
        if (it != group.constEnd())
            return *it;
    }
    return group.value(key);
}

Source::Extension extension(const QHash<QString, Group>& groups, const QString& name)
{
    Source::Extension e;
    const auto it = groups.constFind(name);
    if (it == groups.constEnd())
        return e;
    e.present = true;
    e.backend = it->value(QStringLiteral("BackendName"));
    e.color = it->value(QStringLiteral("Color"));
    // Counts as false when missing or unreadable, unlike Enabled in parseSource(), which defaults
    // to true.
    e.selected = boolean(it->value(QStringLiteral("Selected"))).value_or(false);
    return e;
}

// A locale's names, most precise first: de_DE.UTF-8@euro … de_DE, de@euro, de.
void addVariants(QStringList& out, const QString& locale)
{
    if (locale.isEmpty() || locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX")
        return;
    // Cut from the right, "@" first, then ".", then "_", because each part runs to the end of what
    // is left and keeps its separator.
    QString rest = locale;
    QString modifier, codeset, territory;
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0) {
        codeset = rest.mid(dot);
        rest.truncate(dot);
    }
    if (const qsizetype underscore = rest.indexOf(u'_'); underscore >= 0) {
        territory = rest.mid(underscore);
        rest.truncate(underscore);
    }
    // GLib's order: every part kept first, the territory the last dropped.
    for (int mask = 7; mask >= 0; --mask) {
        // The bits are territory 4, codeset 2 and modifier 1. de_DE@euro has no codeset, so masks
        // 7, 6, 3 and 2 are skipped, and 5, 4, 1 and 0 give de_DE@euro, de_DE, de@euro and de.
        const bool t = mask & 4, c = mask & 2, m = mask & 1;
        if ((t && territory.isEmpty()) || (c && codeset.isEmpty()) || (m && modifier.isEmpty()))
            continue;
        const QString name = rest + (t ? territory : QString()) + (c ? codeset : QString()) + (m ? modifier : QString());
        if (!out.contains(name))
            out << name;
    }
}

// Unique names start with a colon and may have elements that begin with a digit, as in ":1.42";
// elements of well-known names may not. Both need at least one dot, and 255 is the D-Bus limit.
bool validName(const QString& name, bool unique)
{
    static const QRegularExpression wellKnown(QStringLiteral(R"(^[A-Za-z_-][A-Za-z0-9_-]*(\.[A-Za-z_-][A-Za-z0-9_-]*)+$)"));
    static const QRegularExpression uniqueName(QStringLiteral(R"(^:[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)+$)"));
    return name.size() <= 255 && (unique ? uniqueName : wellKnown).match(name).hasMatch();
}

} // namespace

// None for an empty uid, oversized text, a malformed key file or one without a "Data Source"
// group; a missing calendar or task list group only leaves that extension not present.
std::optional<Source> parseSource(const QString& uid, const QString& text, const QStringList& languages)
{
    if (uid.isEmpty() || text.size() > kMaxKeyFile)
        return std::nullopt;
    const auto groups = keyFile(text);
    if (!groups)
        return std::nullopt;
    const auto data = groups->constFind(QStringLiteral("Data Source"));
    if (data == groups->constEnd())
        return std::nullopt;
    Source s;
    s.uid = uid;
    s.title = localized(*data, QStringLiteral("DisplayName"), languages);
    s.parent = data->value(QStringLiteral("Parent"));
    s.enabled = boolean(data->value(QStringLiteral("Enabled"))).value_or(true);
    s.calendar = extension(*groups, QStringLiteral("Calendar"));
    s.tasks = extension(*groups, QStringLiteral("Task List"));
    return s;
}

// The first variable that is not empty decides alone, and its colon-separated entries are expanded
// in turn: "de_AT:en" gives de_AT, de, en.
QStringList languageNames()
{
    QString value;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            break;
    }
    QStringList out;
    for (const QString& locale : value.split(u':', Qt::SkipEmptyParts))
        addVariants(out, locale);
    return out;
}

QList<Source> enabledOf(const QList<Source>& all, Source::Kind kind)
{
    QHash<QString, const Source*> byUid;
    for (const Source& s : all)
        byUid.insert(s.uid, &s);
    const auto effectivelyEnabled = [&byUid](const Source& s) {
        // Every parent up the chain must be enabled too; a parent not listed ends the chain.
        QSet<QString> seen;
        for (const Source* at = &s; at; at = byUid.value(at->parent)) {
            if (!at->enabled)
                return false;
            // Ends a loop of parents: with A under B and B under A, the third step meets A again
            // and stops, and both count as enabled unless one is switched off.
            if (seen.contains(at->uid))
                break;
            seen.insert(at->uid);
        }
        return true;
    };
    QList<Source> out;
    for (const Source& s : all)
        if (s.of(kind).present && effectivelyEnabled(s))
            out << s;
    QCollator collator;
    // Equal titles fall back to the uid, so their order is the same after each read.
    std::stable_sort(out.begin(), out.end(), [&collator](const Source& a, const Source& b) {
        const int order = collator.compare(a.title, b.title);
        return order != 0 ? order < 0 : a.uid < b.uid;
    });
    return out;
}

QString titleOf(const QList<Source>& all, const QString& uid)
{
    for (const Source& s : all)
        if (s.uid == uid)
            return s.title;
    return {};
}

// Compares versions as numbers: of the suffixes 5 and 10 the latter wins, though it sorts first as
// text. The suffix must have one to four characters, so the bare stem and longer names are passed
// over.
QString newestName(const QStringList& names, const QString& stem)
{
    QString best;
    int bestVersion = -1;
    for (const QString& name : names) {
        if (!name.startsWith(stem) || name.size() == stem.size() || name.size() > stem.size() + 4)
            continue;
        bool number = false;
        const int version = QStringView(name).mid(stem.size()).toInt(&number);
        // toInt also takes a sign, so the digit tests keep out a suffix such as "+5".
        if (number && version > bestVersion && name.back().isDigit() && name[stem.size()].isDigit()) {
            best = name;
            bestVersion = version;
        }
    }
    return best;
}

Names namesFrom(const QStringList& running, const QStringList& startable)
{
    const QStringList all = running + startable;
    // The newest name wins whether it already runs or can only be started; sourcesRunning tells
    // which.
    Names n{newestName(all, QStringLiteral("org.gnome.evolution.dataserver.Sources")),
            newestName(all, QStringLiteral("org.gnome.evolution.dataserver.Calendar"))};
    n.sourcesRunning = !n.sources.isEmpty() && running.contains(n.sources);
    return n;
}

namespace {

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// An error or a reply of another shape counts as no names, so when one listing fails the other
// still decides.
QStringList namesOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"as")
        return {};
    return reply.arguments().constFirst().toStringList();
}

} // namespace

Names namesNow(QDBusConnection bus)
{
    if (!bus.isConnected())
        return {};
    return namesFrom(namesOf(bus.call(busCall(QStringLiteral("ListNames")), QDBus::Block, kCallMs)),
                     namesOf(bus.call(busCall(QStringLiteral("ListActivatableNames")), QDBus::Block, kCallMs)));
}

// The second listing is asked only once the first has answered. Without a connection `done` runs
// before this returns; it does not run at all when the context is destroyed first.
void namesLater(QDBusConnection bus, QObject* context, std::function<void(Names)> done)
{
    if (!bus.isConnected()) {
        done({});
        return;
    }
    callLater(bus, busCall(QStringLiteral("ListNames")), context, [bus, context, done](const QDBusMessage& reply) {
        const QStringList running = namesOf(reply);
        callLater(bus, busCall(QStringLiteral("ListActivatableNames")), context, [running, done](const QDBusMessage& more) {
            done(namesFrom(running, namesOf(more)));
        });
    });
}

QDBusMessage askSources(const QString& service)
{
    return QDBusMessage::createMethodCall(service, kManagerPath, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                          QStringLiteral("GetManagedObjects"));
}

std::optional<QList<Source>> sourcesFrom(const QDBusMessage& reply)
{
    // The shape is object path to interfaces, each with its properties; the nested loops below
    // rely on it, because QDBusArgument is read strictly in sequence.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"a{oa{sa{sv}}}")
        return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QStringList languages = languageNames();
    const QDBusArgument arg = first.value<QDBusArgument>();
    QList<Source> out;
    QSet<QString> uids;
    arg.beginMap();
    while (!arg.atEnd()) {
        arg.beginMapEntry();
        QDBusObjectPath path;
        arg >> path;
        QString uid, data;
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            QString interface;
            QVariantMap properties;
            arg >> interface >> properties;
            arg.endMapEntry();
            // Skipped only after endMapEntry, so the reader stays in step with the nesting.
            if (interface != kSourceInterface)
                continue;
            const QVariant u = properties.value(QStringLiteral("UID"));
            const QVariant d = properties.value(QStringLiteral("Data"));
            if (u.userType() == QMetaType::QString && d.userType() == QMetaType::QString) {
                uid = u.toString();
                data = d.toString();
            }
        }
        arg.endMap();
        arg.endMapEntry();
        // The first source that parses keeps its uid. An object without the source interface
        // leaves the uid empty, and parseSource() refuses it.
        if (uids.contains(uid))
            continue;
        if (auto source = parseSource(uid, data, languages)) {
            uids.insert(uid);
            out << *source;
        }
    }
    arg.endMap();
    return out;
}

// Accepts "/" and "/a/b1", but not an empty string, "/a/" or "/a//b". Paths taken from replies
// pass through this before calls are addressed to them.
bool isObjectPath(const QString& path)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(/|(/[A-Za-z0-9_]+)+)$)"));
    return path.size() <= 4096 && shape.match(path).hasMatch();
}

bool isBusName(const QString& name) { return validName(name, name.startsWith(u':')); }

QDBusMessage factoryCall(const QString& factory, const QString& uid, bool tasks)
{
    QDBusMessage call = QDBusMessage::createMethodCall(factory, kFactoryPath, kFactoryInterface,
                                                       tasks ? QStringLiteral("OpenTaskList") : QStringLiteral("OpenCalendar"));
    call << uid;
    return call;
}

std::optional<Client> clientFrom(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"ss")
        return std::nullopt;
    // The reply carries the object path first and the bus name second, so they are swapped here.
    Client c{reply.arguments().at(1).toString(), reply.arguments().at(0).toString()};
    if (!isBusName(c.service) || !isObjectPath(c.path))
        return std::nullopt;
    return c;
}

QDBusMessage calendarCall(const Client& client, const QString& method)
{
    return QDBusMessage::createMethodCall(client.service, client.path, kCalendarInterface, method);
}

QDBusMessage viewCall(const QString& service, const QString& view, const QString& method)
{
    return QDBusMessage::createMethodCall(service, view, kViewInterface, method);
}

// Two blocking steps, each with its own timeout, so this can take up to twice kCallMs.
std::optional<Client> openNow(QDBusConnection bus, const QString& factory, const QString& uid, bool tasks)
{
    if (factory.isEmpty() || !bus.isConnected())
        return std::nullopt;
    const auto client = clientFrom(bus.call(factoryCall(factory, uid, tasks), QDBus::Block, kCallMs));
    if (!client)
        return std::nullopt;
    // The backend answers only once opened (a remote one may take a while to connect).
    const QDBusMessage opened = bus.call(calendarCall(*client, QStringLiteral("Open")), QDBus::Block, kCallMs);
    if (opened.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return client;
}

// None means the call failed; an empty list means that nothing matched.
std::optional<QStringList> objectsNow(QDBusConnection bus, const Client& client, const QString& sexp)
{
    QDBusMessage call = calendarCall(client, QStringLiteral("GetObjectList"));
    call << sexp;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"as")
        return std::nullopt;
    return reply.arguments().constFirst().toStringList();
}

// Returns at once; `then` runs from the event loop with the reply, which is an error message when
// the call fails or exceeds kCallMs. With the context as receiver, it does not run once the
// context is gone.
void callLater(QDBusConnection bus, const QDBusMessage& call, QObject* context, std::function<void(const QDBusMessage&)> then)
{
    // Not the context's child: an answer may end the context (a store let go)
    // while the watcher still tells of it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallMs));
    // The watcher has no parent, so this frees it when the context goes before the answer.
    QObject::connect(context, &QObject::destroyed, watcher, &QObject::deleteLater);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [then = std::move(then)](QDBusPendingCallWatcher* w) {
        // Deferred deletion keeps the watcher valid for the reply read next.
        w->deleteLater();
        then(w->reply());
    });
}

// Gives a function object the slot that QDBusConnection::connect needs, since that call finds its
// slot by name. Q_OBJECT in a .cpp file is also why the moc output is included at the end.
class SignalRelay : public QObject {
    Q_OBJECT
public:
    SignalRelay(QObject* parent, std::function<void(const QDBusMessage&)> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }
public slots:
    void relay(const QDBusMessage& message) { m_handler(message); }

private:
    std::function<void(const QDBusMessage&)> m_handler;
};

// The relay belongs to `parent`, and its destruction ends the subscription, so a caller may ignore
// the returned pointer. Null when the bus does not accept the connection. An empty service or path
// matches any.
SignalRelay* relaySignal(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                         const QString& name, QObject* parent, std::function<void(const QDBusMessage&)> handler)
{
    auto* relay = new SignalRelay(parent, std::move(handler));
    if (!bus.connect(service, path, interface, name, relay, SLOT(relay(QDBusMessage)))) {
        delete relay;
        return nullptr;
    }
    return relay;
}

} // namespace qv::platform::eds

#include "EdsSources.moc"
