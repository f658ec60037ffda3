#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// What a widget kind reads, where data from it goes and which permission it
// needs, each with the sentence the privacy card shows.
struct WidgetPrivacy {
    enum class Reads {
        nothing, time, location, calendars, reminders, system, battery, bluetooth, power, nowPlaying, frontApp,
        clipboard, chosenFiles, camera, audio, typed, trash, webPage, customAddresses, salesKey, github, smartHome,
        prices, speedTest, commands, gitProject, savedLinks, backups, systemProcesses, newsSites, sensorUse, league,
        pastedText,
    };
    enum class Destination {
        nowhere, openMeteo, coingecko, frankfurter, yahoo, github, cloudflare, artwork, homeAssistant, webPage,
        revenue, customAddresses, onOpen, newsSites, dwd, ourSite,
    };
    enum class Permission {
        none, calendars, reminders, location, bluetooth, camera, chosenFolder, systemAudio, finder, keychain,
        backupHistory,
    };

    Reads reads = Reads::nothing;
    Destination goesTo = Destination::nowhere;
    Permission permission = Permission::none;
    friend bool operator==(const WidgetPrivacy&, const WidgetPrivacy&) = default;

    // Custom kinds: their own addresses; a built kind: what it installed;
    // kinds without an entry: nothing at all.
    static WidgetPrivacy of(const QString& kind);
    // The kinds the model's table holds: those whose widgets are not built yet.
    static QStringList tableKinds();

    static QList<Reads> allReads();
    static QList<Destination> allDestinations();
    static QList<Permission> allPermissions();

    // The hosts the forecast and radar sentences name: where the weather
    // service asks for an approximate place, the radar's two map servers
    // (DWD's, NOAA's) and the street map's tile server.
    struct Hosts {
        QStringList ipLocation;
        QString dwdRadar;
        QString noaaRadar;
        QString baseMap;
        QString sportsResults; // the football results endpoint's host; empty when none is set
        // The market services' hosts (their defaults unless the preferences name others).
        QString crypto = QStringLiteral("api.coingecko.com");
        QString currency = QStringLiteral("api.frankfurter.app");
        QString stocks = QStringLiteral("query1.finance.yahoo.com");
    };

    static QString text(Reads reads);
    static QString text(Destination destination, const Hosts& hosts);
    static QString text(Permission permission);
    // The localisation key of each sentence.
    static QString key(Reads reads);
    static QString key(Destination destination);
    static QString key(Permission permission);
};

} // namespace qv
