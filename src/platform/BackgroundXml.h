#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <optional>

namespace qv {

// A GNOME background XML file: one picture in several sizes, or a slideshow.
class BackgroundXml {
public:
    struct Choice {
        QStringList frames;               // the file of each still, for this screen
        int frame = 0;                    // the one shown at `now`
        QList<QPair<double, int>> byTime; // a day-long show: each still's start (fraction of the day)
    };

    static constexpr qint64 maxBytes = 1 << 20;

    // Of a still's size variants the smallest covering `screenPixels`, else
    // the largest. None for text that is not such a file or lists no still.
    static std::optional<Choice> parse(const QByteArray& xml, QSize screenPixels, const QDateTime& now);
};

} // namespace qv
