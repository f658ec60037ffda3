#pragma once

#include "kit/Motion.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <functional>

namespace qv::test {

// What a tile drew as it changed: how many different pictures of `place`
// showed over the first `span` seconds, whether its motion then came to rest,
// and how many paints it received over `rest` seconds after that.
struct MotionFilm {
    int pictures = 0;
    bool rested = false;
    int paintsAtRest = -1;
    // Paints seen after an update() at the end: the count above can see paints.
    int paintsWhenAsked = 0;
};

inline MotionFilm filmChange(QWidget& tile, kit::Motion& motion, const std::function<void()>& change,
                             const std::function<QRect()>& place, double span = 0.6, double rest = 1.0)
{
    MotionFilm film;
    tile.show();
    QCoreApplication::processEvents();
    change();
    QSet<QByteArray> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QImage shot = tile.grab(place()).toImage();
        seen.insert(QCryptographicHash::hash(QByteArrayView(shot.constBits(), shot.sizeInBytes()), QCryptographicHash::Md5));
        QThread::msleep(12);
    }
    film.pictures = int(seen.size());
    film.rested = waitUntil([&] { return !motion.isDriving(); }, 3000);
    // The end state's own repaint lands first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintCounter counter;
    tile.installEventFilter(&counter);
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < rest * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    film.paintsAtRest = counter.paints;
    tile.update();
    waitUntil([&] { return counter.paints > film.paintsAtRest; }, 1000);
    film.paintsWhenAsked = counter.paints - film.paintsAtRest;
    tile.removeEventFilter(&counter);
    return film;
}

} // namespace qv::test
