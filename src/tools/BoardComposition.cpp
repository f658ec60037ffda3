/*
 * Builds a board in two layers: renderBackdrop draws one bitmap, which the caller puts into the
 * spec together with its scale, and the constructor then turns the given tiles into child views
 * above it. paintEvent draws that bitmap under the children, and liquid tiles are handed the same
 * one, so what they refract matches what is seen behind them. The brand label, when asked for, is
 * a further child raised over the tiles.
 */
#include "BoardComposition.h"

#include "PictureWriter.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"

#include <QFontDatabase>
#include <QPainter>
#include <cmath>

namespace qv {

namespace {

// The brand label in the bottom-right corner, 14 points in and 12 up.
void paintBrandLabel(QPainter& painter, const QSizeF& canvas)
{
    QFont symbolFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont textFont = symbolFont;
    textFont.setPixelSize(11);
    textFont.setWeight(QFont::DemiBold);
    const QString text = QStringLiteral("Quorvane");
    const QFontMetricsF metrics(textFont);
    const double symbolSide = 10 * SymbolLibrary::kBoxPerPoint;
    const double contentHeight = std::max(symbolSide, metrics.height());
    const double width = 10 + symbolSide + 5 + metrics.horizontalAdvance(text) + 10;
    const double height = 5 + contentHeight + 5;
    // Placed from its far corner, so a longer text grows the capsule to the left: on a 520 × 360
    // canvas its right edge is at 506 and its bottom edge at 348.
    const QRectF capsule(canvas.width() - 14 - width, canvas.height() - 12 - height, width, height);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.28f));
    painter.drawPath(kit::continuousRoundedRect(capsule, height / 2));
    const QColor ink = QColor::fromRgbF(1, 1, 1, 0.7f);
    const double midY = capsule.center().y();
    SymbolLibrary::instance().draw(painter, QStringLiteral("square.grid.2x2.fill"),
                                   QRectF(capsule.left() + 10, midY - symbolSide / 2, symbolSide, symbolSide), ink);
    painter.setFont(textFont);
    painter.setPen(ink);
    painter.drawText(QRectF(capsule.left() + 10 + symbolSide + 5, midY - metrics.height() / 2,
                            metrics.horizontalAdvance(text) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// Above every tile: a layer of its own over the whole canvas.
class BoardBrandLayer : public QWidget {
public:
    explicit BoardBrandLayer(QWidget* parent)
        : QWidget(parent)
    {
        // The layer covers the whole canvas, so without this it would take pointer events meant
        // for the tiles.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintBrandLabel(painter, QSizeF(size()));
    }
};

} // namespace

BoardComposition::BoardComposition(const Spec& spec, const QList<Tile>& tiles, QWidget* parent)
    : QWidget(parent)
    , m_spec(spec)
{
    // The same name goes into the liquid backdrop source below, which ties the bitmap's
    // coordinates to this widget.
    setProperty("qvCoordinateSpace", spec.space);
    resize(sizeHint());
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.colorScheme = ColorScheme::dark;
    environment.themeStore = spec.theme;
    environment.tickerReference = spec.ticker;
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();
    environment.showsDemoContent = spec.demoContent;
    environment.fetchesLiveData = false;
    // The source needs the scale the bitmap was drawn at, so spec.scale must be the value given to
    // renderBackdrop.
    if (spec.liquidBackdrop)
        environment.liquidBackdrop = LiquidBackdropSource::fromImage(spec.backdrop, spec.scale, spec.space);
    for (const Tile& tile : tiles) {
        // The composition owns the view as its parent. Later tiles lie above earlier ones where
        // they overlap, as Qt stacks children in the order they are added.
        auto* view = new WidgetHostView(tile.instance, false, environment, this);
        const QSizeF frame = tile.instance.pixelSize();
        // The corner is rounded and the size rounded up, so no part of a tile is cut off: x 10.5
        // becomes 11 and width 155.2 becomes 156. Positions must be finite and fit an int.
        view->setGeometry(QRect(QPoint(int(std::lround(tile.at.x())), int(std::lround(tile.at.y()))),
                                QSize(int(std::ceil(frame.width())), int(std::ceil(frame.height())))));
    }
    if (spec.brandLabel) {
        auto* label = new BoardBrandLayer(this);
        label->setGeometry(QRect(QPoint(), sizeHint()));
        label->raise();
    }
}

QSize BoardComposition::sizeHint() const
{
    return QSize(int(std::ceil(m_spec.canvas.width())), int(std::ceil(m_spec.canvas.height())));
}

QImage BoardComposition::renderBackdrop(const QSizeF& canvas, const std::optional<QImage>& picture, double scale)
{
    if (!std::isfinite(scale) || scale <= 0 || canvas.isEmpty())
        return {};
    const double w = std::ceil(canvas.width() * scale);
    const double h = std::ceil(canvas.height() * scale);
    // Compared as doubles, before the casts below: turning a double beyond int's range into an int
    // is undefined.
    if (w > PictureWriter::MaxPixelSide || h > PictureWriter::MaxPixelSide)
        return {};
    QImage bitmap(int(w), int(h), QImage::Format_RGB32);
    if (bitmap.isNull())
        return {};
    // A new QImage holds uninitialised pixels.
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    if (picture && !picture->isNull()) {
        const QSizeF source = picture->size();
        // The larger ratio covers both sides. A 1000 × 500 picture on a 520 × 360 canvas has
        // ratios 0.52 and 0.72; at 0.72 it is drawn 720 × 360 from x = -100, losing 100 points
        // left and right.
        const double cover = std::max(canvas.width() / source.width(), canvas.height() / source.height());
        const QSizeF drawn = source * cover;
        const QRectF target((canvas.width() - drawn.width()) / 2, (canvas.height() - drawn.height()) / 2,
                            drawn.width(), drawn.height());
        painter.setClipRect(QRectF(QPointF(), canvas));
        painter.drawImage(target, *picture);
    } else {
        WidgetWallpaper::paint(painter, canvas);
    }
    return bitmap;
}

void BoardComposition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(), m_spec.canvas), m_spec.backdrop);
}

} // namespace qv
