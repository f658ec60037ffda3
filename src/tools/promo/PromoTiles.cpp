#include "tools/promo/PromoTiles.h"

#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "time/SnapshotClock.h"

#include <QImage>
#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace qv {

CustomPictureTile::CustomPictureTile(const CustomWidgetDefinition& widget, WidgetSize size, ThemeStore* theme,
                                     QWidget* parent, std::optional<int> filmRows)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    const QSizeF natural = WidgetInstance(QUuid(), QStringLiteral("custom.preview"), size).pixelSize();
    resize(natural.toSize());
    m_glass.strength = 0.7;
    m_glass.clear = false;
    m_glass.liquid = false;
    m_glass.dark = true;
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.colorScheme = ColorScheme::dark;
    environment.themeStore = theme;
    environment.pinnedTime = SnapshotClock::pinned();
    const QString kind = widget.kind();
    environment.widgetInstance = WidgetInstance(QUuid::createUuid(), kind, size);
    CustomWidgetView::Sources sources;
    sources.definition = [widget](const QString&) -> std::optional<CustomWidgetDefinition> { return widget; };
    CustomRenderContext context;
    context.customWidgetDraft = widget;
    context.customFilmRows = filmRows;
    auto* tile = new CustomWidgetView(kind, size, environment, std::move(sources), std::move(context), this);
    const int pad = int(m_glass.padding().padding);
    tile->setGeometry(rect().adjusted(pad, pad, -pad, -pad));
}

void CustomPictureTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_glass.paintUnderlay(p, QRectF(rect()), 1);
    m_glass.paintOverlay(p, QRectF(rect()), 1);
}

void drawOffscreen(QPainter& painter, QWidget* view, const QRectF& rect)
{
    if (!view || view->width() <= 0 || rect.isEmpty())
        return;
    const QTransform t = painter.deviceTransform();
    const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
    const double ratio = std::clamp(device * rect.width() / view->width(), 1.0, 8.0);
    QImage picture(QSize(int(std::ceil(view->width() * ratio)), int(std::ceil(view->height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter.drawImage(rect, picture);
}

void drawTile(QPainter& painter, WidgetHostView* host, const QRectF& rect)
{
    if (!host || host->width() <= 0 || rect.isEmpty())
        return;
    const QTransform t = painter.deviceTransform();
    const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
    const double ratio = std::clamp(device * rect.width() / host->width(), 1.0, 8.0);
    const QImage picture = host->picture(ratio);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}

} // namespace qv
