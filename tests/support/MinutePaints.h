#pragma once

#include "host/TileContentShadow.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "time/Cadence.h"

#include <QDateTime>

namespace qv::test {

// A live tile of a kind shown as on the desktop, settled after its first paint.
struct ShownTile {
    LiveTile tile;
    QWidget* content = nullptr;
    TileContentShadow* shadow = nullptr;

    ShownTile(const QString& kind, WidgetSize size)
        : tile(kind, size)
    {
        tile.host->show();
        content = tile.host->contentView();
        shadow = content ? qobject_cast<TileContentShadow*>(content->graphicsEffect()) : nullptr;
        waitUntil([&] { return shadow && shadow->renders() > 0; }, 2000);
        waitUntil([] { return false; }, 200);
    }
};

inline QDateTime wholeMinute(const QDateTime& t) { return t.addSecs(-t.time().second()).addMSecs(-t.time().msec()); }

// Hands the process's minute clock `at`, lets the tile settle (past a short
// fade) and returns how many times `content` was repainted meanwhile.
inline int paintsAfterMinute(QWidget* content, const QDateTime& at)
{
    PaintCounter counter;
    content->installEventFilter(&counter);
    emit Cadence::shared().minutes(at);
    waitUntil([] { return false; }, 700);
    content->removeEventFilter(&counter);
    return counter.paints;
}

} // namespace qv::test
