#pragma once

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace qv::kit {

// A painter on a picture that leaves nothing of itself with it. Qt keeps the
// paint engine of an image painted on (about 2 KB with its rasterizer) for as
// long as the image lives; a kept picture, painted once and then only copied
// from, would carry one each. This one paints through a header of its own
// over the same pixels, which goes with the painter. Where the picture is
// painted again and again, a plain QPainter reuses its engine instead.
class OncePainter {
public:
    explicit OncePainter(QImage& picture);
    OncePainter(const OncePainter&) = delete;
    OncePainter& operator=(const OncePainter&) = delete;

    QPainter& operator*() { return m_painter; }
    QPainter* operator->() { return &m_painter; }

private:
    QImage m_over;
    QPainter m_painter;
};

} // namespace qv::kit
