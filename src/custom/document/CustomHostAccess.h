#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

// The user's confirmations that a widget may ask a host on this computer or
// its own network (loopback, a private address, a ".local" name), kept like
// the file confirmations: "UUID|host:port" under the preference
// "custom.networkSources.chosen", the newest 400. A widget from outside (a
// file, a board, a model) never asks such a host before the user allowed it
// on its tile, or typed the address in the editor.
namespace CustomHostAccess {

QString preferenceKey();
// "host:port" of a source address that needs a confirmation (this computer or
// its network); none for an internet address or one that is refused.
std::optional<QString> homeHost(const QString& address);
// True for an address that needs none.
bool isConfirmed(const QUuid& widget, const QString& address);
void confirm(const QUuid& widget, const QString& address);
void copy(const QUuid& from, const QUuid& to);

} // namespace CustomHostAccess
} // namespace qv
