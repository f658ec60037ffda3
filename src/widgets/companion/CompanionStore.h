#pragma once

#include <QDateTime>
#include <QUuid>

namespace qv {

class Preferences;

// What a companion remembers across restarts: when it was last fed and how
// often it was petted, under "companion.<ID>.fed" and ".pets" of the
// standard preferences. Only a live tile calls it.
namespace CompanionStore {

QString key(const QUuid& id, const char* field);
// The stored feeding time; one that is absent or not a finite number is
// replaced by `now`, so a new companion starts freshly fed.
QDateTime fedAt(Preferences& prefs, const QUuid& id, const QDateTime& now);
void feed(Preferences& prefs, const QUuid& id, const QDateTime& at);
qint64 pets(const Preferences& prefs, const QUuid& id);
// Stores and returns the count plus one (saturating).
qint64 addPet(Preferences& prefs, const QUuid& id);
// Drops both keys of a deleted companion.
void forget(Preferences& prefs, const QUuid& id);

// The same on Preferences::standard().
QDateTime fedAt(const QUuid& id);
void feed(const QUuid& id, const QDateTime& at);
qint64 pets(const QUuid& id);
qint64 addPet(const QUuid& id);
void forget(const QUuid& id);

} // namespace CompanionStore
} // namespace qv
