#pragma once

#include <QString>

// The AI builder's small, pure helpers.
namespace qv::CustomAIBuilder {

// Whether an address may be asked at all: http(s), a dotted host that is no
// example domain, and no placeholder marks ("…", "...", "<", a space).
bool isAskable(const QString& address);

// A widget name from the wish: its first four words, trimmed of ".,:;!?", at
// most 26 characters, the first upper-cased; "My widget" when nothing is left.
QString name(const QString& from);

} // namespace qv::CustomAIBuilder
