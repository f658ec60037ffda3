#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace qv {

class Preferences;

// The hosts of the public web services the ready-made custom widgets and the
// widget planner read and link to. Each is a preference kept on this computer
// only (never in backups, boards or setup files), read when a widget is made;
// a value that is not a bare https origin (http only on loopback) gives the
// default host and a warning, so no value can send a request elsewhere. The
// weather, GitHub and market hosts are the ones their own services use.
namespace ServiceHosts {

enum class Host {
    // Kept by their own services.
    forecast, geocoding, airQuality, github, crypto, currency, stocks,
    // "quorvane.custom.host.<name>".
    hackerNews, iss, holidays, launches, wikimedia, quakes, metals, newsroom, steam,
    cryptoWeb, hackerNewsWeb, issWeb, launchesWeb, steamWeb,
    stocksWeb, githubWeb, npm, npmWeb, bbc, bbcWeb, verge, vergeWeb, tagesschau, tagesschauWeb,
    astronauts, f1, dogs, quotes, stoic, advice, facts, catFacts, jokes, moreJokes, bored, meals,
    trivia, wikipedia, mempool,
};

QList<Host> all();
QString preferenceKey(Host host);
QString defaultOrigin(Host host);
QUrl origin(Host host);
QUrl origin(Host host, const Preferences& preferences);
// The origin followed by a path (with its query), as a text.
QString address(Host host, const QString& pathAndQuery);
QString address(Host host, const QString& pathAndQuery, const Preferences& preferences);

// The fixed home page behind a template's web button.
QString vendorHomePage();

} // namespace ServiceHosts
} // namespace qv
