#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace qv::platform::QrCodes {

// A QR code of `bytes` (error correction M) with a white quiet zone of four
// modules, each module `moduleSide` pixels; a null picture when it cannot be made.
QImage make(const QByteArray& bytes, int moduleSide);

// The texts of the QR codes in a picture, in the order they are found.
QStringList read(const QImage& picture);

} // namespace qv::platform::QrCodes
