/*
 * Finds what a widget kind declares about its data and turns each part of the answer into a
 * sentence for the user. of() takes the declaration from the custom prefix, the kind's installed
 * traits or the table here, in that order. The sentence() overloads pair each enum value with a
 * string key and its English text, and text() and key() both read from them, so a new value needs
 * a case there. Destinations whose sentence holds %@ also need host names, which text() passes in
 * the order the placeholders stand.
 */
#include "model/WidgetPrivacy.h"

#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <QHash>

namespace qv {

namespace {

using PR = WidgetPrivacy::Reads;
using PD = WidgetPrivacy::Destination;
using PP = WidgetPrivacy::Permission;

struct PrivacyRow {
    const char* kind;
    PR reads;
    PD goesTo;
    PP permission;
};

// One row per built-in kind whose widget is not built yet.
const QList<PrivacyRow>& privacyRows()
{
    // The list holds no rows, so tableKinds() returns an empty list and of() ends at its default
    // for a kind without installed privacy. A row added here reaches both, since both read this
    // list.
    static const QList<PrivacyRow> rows{
    };
    return rows;
}

const QHash<QString, WidgetPrivacy>& privacyTable()
{
    // Filled from the rows on the first call and kept from then on. insert() replaces an existing
    // entry, so of two rows with the same kind the later one would count.
    static const QHash<QString, WidgetPrivacy> table = [] {
        QHash<QString, WidgetPrivacy> out;
        for (const PrivacyRow& row : privacyRows())
            out.insert(QString::fromLatin1(row.kind), WidgetPrivacy{row.reads, row.goesTo, row.permission});
        return out;
    }();
    return table;
}

// Both pointers point at string literals, so a copy is cheap and stays valid. The key is read as
// Latin-1 and the English text as UTF-8, so only the text may hold characters outside Latin-1.
struct Sentence {
    const char* key;
    const char* english;
};

// Texts are worded for this system: "this computer", "the system"; sentences
// of services this build does not have yet name no provider.
Sentence sentence(PR reads)
{
    // With no default label, a compiler can warn when an enum value has no case. The return after
    // the switch covers a number that matches no enumerator, such as one cast from an int, and
    // gives the same text as nothing.
    switch (reads) {
    case PR::nothing: return {"privacy.reads.nothing", "Nothing. It works on this computer without any data."};
    case PR::time: return {"privacy.reads.time", "The time and date on this computer"};
    case PR::location: return {"privacy.reads.location", "Your location, or the city you choose"};
    case PR::calendars: return {"privacy.reads.calendars", "Your calendars on this computer"};
    case PR::reminders: return {"privacy.reads.reminders", "Your reminders on this computer"};
    case PR::system: return {"privacy.reads.system", "System readings on this computer: processor, memory, disks and network"};
    case PR::battery: return {"privacy.reads.battery", "Battery levels the system already knows"};
    case PR::bluetooth: return {"privacy.reads.bluetooth", "The battery levels of your Bluetooth devices"};
    case PR::power: return {"privacy.reads.power", "Power and temperature sensors on this computer"};
    case PR::nowPlaying: return {"privacy.reads.nowPlaying", "What is playing, as the system reports it"};
    case PR::frontApp: return {"privacy.reads.frontApp", "Which app is in front, never what is in it"};
    case PR::clipboard: return {"privacy.reads.clipboard", "What you copy, kept in memory only"};
    case PR::chosenFiles: return {"privacy.reads.chosenFiles", "Only the files, folders or apps you choose"};
    case PR::camera: return {"privacy.reads.camera", "The camera picture, shown live and never saved"};
    case PR::audio: return {"privacy.reads.audio", "Your audio devices and app volumes"};
    case PR::typed: return {"privacy.reads.typed", "Only what you type into it"};
    case PR::trash: return {"privacy.reads.trash", "How full your Trash is"};
    case PR::webPage: return {"privacy.reads.webPage", "The web page you enter"};
    case PR::customAddresses: return {"privacy.reads.customAddresses", "Only the addresses you add to the widget"};
    // The key says salesFigures where the enumerator says salesKey, so a key cannot be derived
    // from the enumerator's name and has to be read from here.
    case PR::salesKey:
        return {"privacy.reads.salesFigures",
                "Your sales, payments, balance and number of new customers, with the read-only key you add"};
    case PR::github: return {"privacy.reads.github", "Your GitHub activity, with the token you add"};
    case PR::smartHome: return {"privacy.reads.smartHome", "Your Shortcuts or Home Assistant, as you set them up"};
    case PR::prices: return {"privacy.reads.prices", "Public prices and exchange rates"};
    case PR::speedTest: return {"privacy.reads.speedTest", "Test data, only when you start a test"};
    case PR::commands: return {"privacy.reads.commands", "Only the commands you type, run on this computer"};
    case PR::gitProject: return {"privacy.reads.gitProject", "Git status and last commit in the folder you choose"};
    case PR::savedLinks: return {"privacy.reads.savedLinks", "The web links you add to this list"};
    case PR::backups: return {"privacy.reads.backups", "Backup destinations and backup status"};
    case PR::systemProcesses:
        return {"privacy.reads.systemProcesses",
                "System load and the names and resource use of processes at the time of a sample"};
    case PR::newsSites: return {"privacy.reads.newsSites", "The headlines of the news sites you choose"};
    case PR::sensorUse:
        return {"privacy.reads.sensorUse",
                "Whether the camera and the microphone are in use, and the name of the app. Never their picture or sound"};
    case PR::league: return {"privacy.reads.league", "Only the league you pick"};
    case PR::pastedText:
        return {"privacy.reads.pastedText",
                "Only the texts you paste or type, kept in memory until you quit the app. The clipboard is read when "
                "you click Paste or the compare button, never in the background"};
    }
    return {"privacy.reads.nothing", "Nothing. It works on this computer without any data."};
}

// A sentence with %@ is a template: text() has to pass one host for each placeholder, so adding,
// removing or moving one here means changing the arguments there too.
Sentence sentence(PD destination)
{
    switch (destination) {
    case PD::nowhere: return {"privacy.goes.nowhere", "Nowhere. Nothing leaves this computer."};
    case PD::openMeteo:
        return {"privacy.goes.openMeteo",
                "The place's coordinates to Open-Meteo for the forecast. Once you allow the location, your IP address "
                "to %@ for an approximate place when no exact one comes"};
    case PD::coingecko: return {"privacy.goes.coingecko", "The coins you follow, from this computer to %@ (CoinGecko)"};
    case PD::frankfurter:
        return {"privacy.goes.frankfurter", "The currencies you pick, from this computer to %@ (Frankfurter, ECB rates)"};
    case PD::yahoo: return {"privacy.goes.yahoo", "The symbols you follow, from this computer to %@ (Yahoo Finance)"};
    case PD::github: return {"privacy.goes.github", "Requests to GitHub, with your token"};
    case PD::cloudflare: return {"privacy.goes.cloudflare", "Test traffic to Cloudflare's speed test servers"};
    case PD::artwork: return {"privacy.goes.artwork", "Song title and artist, to find the cover"};
    case PD::homeAssistant: return {"privacy.goes.homeAssistant", "Commands to your own Home Assistant"};
    case PD::webPage: return {"privacy.goes.webPage", "A normal page request to the site you entered"};
    case PD::revenue:
        return {"privacy.goes.revenue.pages",
                "Requests to the provider you chose: Stripe, Lemon Squeezy, Gumroad or Polar. Your browser opens a page "
                "when you click a number"};
    case PD::customAddresses: return {"privacy.goes.customAddresses", "Requests to the addresses you added"};
    case PD::onOpen: return {"privacy.goes.onOpen", "Your browser visits the site when you open a link"};
    case PD::newsSites:
        return {"privacy.goes.newsSites",
                "A normal feed request to each site you chose. Your browser opens an article when you click it"};
    // Its four placeholders stand for, in order, the radar host for Germany, the one for the
    // United States, the street map host and the joined list of hosts asked for an approximate
    // place.
    case PD::dwd:
        return {"privacy.goes.radar",
                "The map area around the place to the weather service that has its radar (%@ in Germany, %@ in the "
                "United States), and to %@ for the street map. Once you allow the location, your IP address to %@ for "
                "an approximate place when no exact one comes"};
    // text() answers this destination before it uses the sentence, with one key for a known host
    // and another for none. key() still returns the key given here.
    case PD::ourSite:
        return {"privacy.goes.ourSite",
                "The league to the results service, which fetches the results from OpenLigaDB for everyone. This "
                "computer contacts no one else"};
    }
    return {"privacy.goes.nowhere", "Nowhere. Nothing leaves this computer."};
}

Sentence sentence(PP permission)
{
    // Three values read "None" in English but keep separate keys, so each can be translated or
    // reworded without touching the others.
    switch (permission) {
    case PP::none: return {"privacy.perm.none", "None"};
    case PP::calendars: return {"privacy.perm.calendars", "Calendars"};
    case PP::reminders: return {"privacy.perm.reminders", "Reminders"};
    case PP::location: return {"privacy.perm.location", "Location, optional: a city works without it"};
    case PP::bluetooth: return {"privacy.perm.bluetooth", "Bluetooth"};
    case PP::camera: return {"privacy.perm.camera", "Camera"};
    case PP::chosenFolder: return {"privacy.perm.chosenFolder", "Access to the folder you pick"};
    case PP::systemAudio: return {"privacy.perm.systemAudio", "System audio recording, for the app volumes"};
    // Emptying the Trash and reading backup history need no grant here.
    case PP::finder: return {"privacy.perm.finder", "None"};
    case PP::keychain: return {"privacy.perm.keychain", "Your key stays in the system keyring"};
    case PP::backupHistory: return {"privacy.perm.backupHistory", "None"};
    }
    return {"privacy.perm.none", "None"};
}

// For sentences that take no arguments. One with a placeholder has to go through text() with its
// hosts.
QString looked(const Sentence& s) { return L(QString::fromLatin1(s.key), QString::fromUtf8(s.english)); }

} // namespace

// Custom kinds are settled by their prefix before any lookup, so neither traits nor a table row
// can change their answer. For other kinds installed privacy wins over the table, and a kind found
// in neither gets the default: reads nothing, goes nowhere, needs no permission. The kind is
// matched exactly as given.
WidgetPrivacy WidgetPrivacy::of(const QString& kind)
{
    if (kind.startsWith(QLatin1String("custom.")))
        return {Reads::customAddresses, Destination::customAddresses, Permission::none};
    // Both tests are needed: a kind can have traits that leave privacy unset, and it then falls
    // through to the table.
    if (const WidgetTraits* own = WidgetRegistry::installedTraits(kind); own && own->privacy)
        return *own->privacy;
    return privacyTable().value(kind, WidgetPrivacy{});
}

// Walks the rows and not the hash, because a QHash does not keep the order of insertion.
QStringList WidgetPrivacy::tableKinds()
{
    QStringList kinds;
    for (const PrivacyRow& row : privacyRows())
        kinds << QString::fromLatin1(row.kind);
    return kinds;
}

// Counts from 0 up to the last enumerator, which works because the enum sets no explicit numbers
// and pastedText stands last. A value declared after it is left out until the bound is moved to
// it.
QList<WidgetPrivacy::Reads> WidgetPrivacy::allReads()
{
    QList<Reads> out;
    for (int i = 0; i <= int(Reads::pastedText); ++i)
        out << Reads(i);
    return out;
}

// Counts like allReads(), with ourSite as the last enumerator: numbers 0 to 15, so 16
// destinations.
QList<WidgetPrivacy::Destination> WidgetPrivacy::allDestinations()
{
    QList<Destination> out;
    for (int i = 0; i <= int(Destination::ourSite); ++i)
        out << Destination(i);
    return out;
}

// Counts the same way up to backupHistory: numbers 0 to 10, so 11 permissions.
QList<WidgetPrivacy::Permission> WidgetPrivacy::allPermissions()
{
    QList<Permission> out;
    for (int i = 0; i <= int(Permission::backupHistory); ++i)
        out << Permission(i);
    return out;
}

QString WidgetPrivacy::text(Reads reads) { return looked(sentence(reads)); }

// Handles destinations by the hosts their sentence names. The results service has two sentences of
// its own, the three market services take one host each, the forecast and the radar need the
// joined list built at the end, and the others take none.
QString WidgetPrivacy::text(Destination destination, const Hosts& hosts)
{
    const Sentence s = sentence(destination);
    if (destination == Destination::ourSite) {
        // An empty host would leave a gap in the sentence below, so this case has its own text.
        if (hosts.sportsResults.isEmpty())
            return L(QStringLiteral("privacy.goes.ourSite.none"),
                     QStringLiteral("Nowhere yet: no results address is set, so nothing is asked."));
        return L(QStringLiteral("privacy.goes.ourSite.host"),
                 QStringLiteral("The league to the results service at %@, which fetches the results from OpenLigaDB for "
                                "everyone. This computer contacts no one else"),
                 hosts.sportsResults);
    }
    const QString key = QString::fromLatin1(s.key), english = QString::fromUtf8(s.english);
    if (destination == Destination::coingecko)
        return L(key, english, hosts.crypto);
    if (destination == Destination::frankfurter)
        return L(key, english, hosts.currency);
    if (destination == Destination::yahoo)
        return L(key, english, hosts.stocks);
    // Past this point only the forecast and the radar remain. A new destination with a placeholder
    // needs its own branch before this test, or its sentence is looked up without a host.
    if (destination != Destination::openMeteo && destination != Destination::dwd)
        return looked(s);
    // A copy, because takeLast() removes the final host so that it can follow "or". Hosts a, b and
    // c become "a, b or c", two become "a or b", one stays "a", and an empty list gives an empty
    // string.
    QStringList ip = hosts.ipLocation;
    const QString last = ip.isEmpty() ? QString() : ip.takeLast();
    const QString named = ip.isEmpty() ? last : ip.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    // The argument order has to match the placeholders: both radar hosts, the street map, then the
    // joined list. The forecast sentence below names only that list.
    if (destination == Destination::dwd)
        return L(QString::fromLatin1(s.key), QString::fromUtf8(s.english), hosts.dwdRadar, hosts.noaaRadar, hosts.baseMap, named);
    return L(QString::fromLatin1(s.key), QString::fromUtf8(s.english), named);
}

QString WidgetPrivacy::text(Permission permission) { return looked(sentence(permission)); }

// The keys come from the same rows as the texts, so a key changed in sentence() changes here with
// it.
QString WidgetPrivacy::key(Reads reads) { return QString::fromLatin1(sentence(reads).key); }
QString WidgetPrivacy::key(Destination destination) { return QString::fromLatin1(sentence(destination).key); }
QString WidgetPrivacy::key(Permission permission) { return QString::fromLatin1(sentence(permission).key); }

} // namespace qv
