/*
 * Paints a diagonal three-colour gradient, lays 400 discs over it and then adds grain pixel by
 * pixel, with discs and grain drawn from one generator of fixed seed.
 */
#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>

namespace qv::bench {

// A picture that compresses as a camera's photo does: soft gradients, a few
// shapes and grain, the same on every run.
inline QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(90, 140, 200));
    g.setColorAt(0.5, QColor(230, 200, 150));
    g.setColorAt(1, QColor(40, 80, 50));
    p.fillRect(image.rect(), g);
    QRandomGenerator random(24);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(random.generate() | 0xff000000u));
        p.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())), 30, 30);
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // From -12 to 12, one offset for all three channels, so the grain changes brightness.
            // Without the clamp, 250 + 12 = 262 would wrap to 6 in qRgb's eight bits.
            const int d = int(random.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255), std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return image;
}

} // namespace qv::bench
