#pragma once

#include "LayoutBackup.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

struct GridLayout;

// A daily safety copy of the whole setup (without wallpapers) in the data
// folder's Backups, written only when something changed; the five newest are
// kept. Main thread only.
namespace AutoBackup {

struct Entry {
    QString path;
    QDateTime date; // the snapshot's exportedAt
    int widgets = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

inline constexpr int Kept = 5;
inline constexpr qint64 DueSeconds = 86400;

// "quorvane.backup.auto"; on when absent or not a Boolean.
bool isEnabled();
// Sets it; a tool that opens the live settings window turns it off in the
// preferences' volatile overlay.
void setEnabled(bool on);

// Writes a backup when due (enabled, the newest at least a day old or dated
// after `now`, and the setup changed from the newest); `force` skips those
// tests. A setup holding nothing of the user's (LayoutBackup::holdsUserSetup:
// what a first launch leaves) gets none, forced or not. True when one was written.
bool runIfDue(const QDateTime& now, bool force = false);

// Keeps an arrangement about to be replaced as an automatic backup of the
// current setup carrying it as grid.json, when the newest backup is at least a
// day old (or dated after `now`) and holds other instances, and the arrangement
// holds any. False only when one was due and could not be written. (Each start
// after a crash replaces one: without these tests crash restarts would push
// every older backup out.)
bool keepArrangement(const GridLayout& replaced, const QDateTime& now);

// The readable automatic backups that hold something of the user's, newest first.
QList<Entry> entries();
// Puts an entry back and restarts; an alert on failure.
void restore(const Entry& entry);

// The names "auto-yyyy-MM-dd-HHmmss.qvnlayout" of regular files in `folder`, newest first.
QStringList autoNames(const QString& folder);
// SHA-256 of what counts as a change, in hex.
QString fingerprint(const LayoutBackup::Snapshot& snapshot);
// Deletes the automatic backups after the five newest, but keeps the newest
// one older than a day and the newest one older than a week (by the moment
// in their names, against `now`) when there are such.
void prune(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

} // namespace AutoBackup
} // namespace qv
