#pragma once

#include <QString>

namespace qv::kit {

// A name from outside (a file's, a folder's) made safe to draw on one line:
// line breaks and other control characters become spaces and a run of spaces
// one (so that padding cannot hide a name's real extension), the bidirectional
// controls inside it (embeddings, overrides, isolates, marks) are dropped,
// and the whole is wrapped in a first-strong isolate (U+2068 ... U+2069). It
// then takes its direction from its own first strong letter and can neither
// reorder the text beside it nor show its characters in another order than
// they are stored ("photo\u202Egpj.exe" cannot pose as "photoexe.jpg").
// Cut to `isolatedNameLimit` UTF-16 units without splitting a pair; empty
// stays empty.
inline constexpr qsizetype isolatedNameLimit = 1024;
QString isolatedName(const QString& text);

// `text` with a zero-width space after every `run` characters without a
// space, so a long unbroken word (a name, an address) can wrap; never
// between the halves of a surrogate pair.
QString breakableRuns(const QString& text, int run = 32);

// Whether `c` is one of the bidirectional controls isolatedName drops.
bool isBidiControl(QChar c);

// Whether `text` opens with an isolate initiator (U+2066, U+2067, U+2068)
// and ends with its pop (U+2069).
bool isIsolated(const QString& text);
// The direction an isolated text's first strong letter gives it (left to
// right when it has none).
bool isolatedRunsRightToLeft(const QString& text);
// A line cut from an isolated text (wrapped, or cut short with an ellipsis),
// isolated again in the whole text's direction: drawn alone, a piece that
// lost its isolate's start or end would take the direction of the line.
// Empty when the piece holds nothing but isolate marks.
QString isolatedPart(QStringView part, bool rightToLeft);

} // namespace qv::kit
