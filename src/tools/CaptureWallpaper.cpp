/*
 * Paints the same picture to two places through paintPicture: onto the widget itself in
 * paintEvent, and into a bitmap that place hands to tiles which read their backdrop. A change to
 * the look belongs in paintPicture, or glass and background would differ.
 */
#include "CaptureWallpaper.h"

#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"

#include <QPainter>
#include <cmath>

namespace qv {

namespace {
constexpr double kPictureScale = 2;
const QString kSpace = QStringLiteral("capture");
} // namespace

CaptureWallpaper::CaptureWallpaper(const QSizeF& size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setProperty("qvCoordinateSpace", kSpace);
}

CaptureWallpaper::CaptureWallpaper(const QSizeF& size, const QColor& plain, QWidget* parent)
    : CaptureWallpaper(size, parent)
{
    m_plain = plain;
}

void CaptureWallpaper::paintPicture(QPainter& painter) const
{
    if (m_plain.isValid())
        painter.fillRect(QRectF(QPointF(0, 0), m_size), m_plain);
    else
        WidgetWallpaper::paint(painter, m_size);
}

QSize CaptureWallpaper::sizeHint() const
{
    return QSize(int(std::ceil(m_size.width())), int(std::ceil(m_size.height())));
}

const LiquidBackdropSource& CaptureWallpaper::source()
{
    // Built once and kept, which holds because size and colour are set only in the constructors.
    // Sides are rounded up to whole pixels: 300.2 points give 601.
    if (!m_source) {
        QImage picture(int(std::ceil(m_size.width() * kPictureScale)), int(std::ceil(m_size.height() * kPictureScale)),
                       QImage::Format_RGBA8888_Premultiplied);
        if (!picture.isNull()) {
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.scale(kPictureScale, kPictureScale);
            paintPicture(p);
        }
        m_source = LiquidBackdropSource::fromImage(picture, kPictureScale, kSpace);
    }
    return *m_source;
}

void CaptureWallpaper::place(WidgetHostView* tile, const QRect& geometry)
{
    // Comes before setGeometry because setParent moves a widget to 0, 0 in its new parent.
    tile->setParent(this);
    tile->setGeometry(geometry);
    if (tile->choice().liquid || tile->choice().readsBackdrop()) {
        // A changed copy is set back, so the tile's other environment values stay as they were.
        ViewEnvironment environment = tile->environment();
        environment.liquidBackdrop = source();
        tile->setEnvironment(environment);
    }
}

void CaptureWallpaper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPicture(painter);
}

} // namespace qv
