#pragma once

#include <QImage>
#include <QStringList>

namespace qv::platform::TextRecognition {

struct Lines {
    enum class Status { read, timedOut, unavailable };
    Status status = Status::read;
    QStringList lines; // the non-empty lines, top to bottom
    bool notInstalled = false; // unavailable: the recognition's package is missing
};

// The package that brings text recognition.
QString package();

// The text lines in a picture, in every installed language (no language
// detection). Recognition stops at `deadlineMs`; one runs at a time in the
// process, the others wait their turn (their deadline starts when it comes).
Lines recognize(const QImage& picture, int deadlineMs);

// The installed languages' codes ("eng", "deu", ...), without the script data.
QStringList installedLanguages();

} // namespace qv::platform::TextRecognition
