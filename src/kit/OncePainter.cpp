#include "kit/OncePainter.h"

#include <QtGui/QColorSpace>

namespace qv::kit {

namespace {

// A header over `picture`'s pixels (its own once it is painted on).
QImage headerOver(QImage& picture)
{
    if (picture.isNull())
        return {};
    uchar* bits = picture.bits();
    QImage header(bits, picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    if (picture.colorCount() > 0)
        header.setColorTable(picture.colorTable());
    header.setDevicePixelRatio(picture.devicePixelRatio());
    header.setDotsPerMeterX(picture.dotsPerMeterX());
    header.setDotsPerMeterY(picture.dotsPerMeterY());
    header.setColorSpace(picture.colorSpace());
    return header;
}

} // namespace

OncePainter::OncePainter(QImage& picture)
    : m_over(headerOver(picture))
    , m_painter(&m_over)
{
}

} // namespace qv::kit
