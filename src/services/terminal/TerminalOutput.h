#pragma once

#include <QByteArray>
#include <QString>

namespace qv::TerminalOutput {

// What a command printed, as the Terminal tile shows it: the bytes decoded
// as UTF-8 (an invalid sequence becomes U+FFFD), then cleaned.
QString decoded(const QByteArray& bytes);

// Removes the escapes a program prints for a terminal: control sequences
// (ESC "[", parameters 0-9 ; ?, intermediates space to "/", one final byte
// "@" to "~"), operating-system commands from ESC "]" to BEL, and character
// set choices (ESC "(" or ")" and a capital letter or digit). Every other
// control character (BEL, NUL, backspace, DEL, C1, an ESC that completes
// none of them) is dropped, not drawn; tab and line feed stay. CR LF becomes
// LF; a lone CR stays. One pass, linear in the text.
QString cleaned(const QString& text);

} // namespace qv::TerminalOutput
