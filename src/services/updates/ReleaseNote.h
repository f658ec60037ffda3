#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace qv {

// One released version's notes, as the updates pane lists them. Every text is
// looked up in the interface language with its English fallback.
struct ReleaseNote {
    QUuid id = QUuid::createUuid(); // list identity only; differs from launch to launch
    QString version;
    QString date;
    std::optional<QString> tag; // "Current" on the newest, empty down to 1.7.0, absent below
    QStringList highlights;
    std::optional<QString> headline;

    // The release history, newest first (76 notes). The 2.9.0 note carries
    // its tip line only when the tip link is available.
    static QList<ReleaseNote> changelog(bool tipAvailable);
};

} // namespace qv
