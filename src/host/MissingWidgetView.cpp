#include "host/MissingWidgetView.h"

#include "kit/Kit.h"
#include "look/ThemeStore.h"

#include <QPainter>

namespace qv {

MissingWidgetView::MissingWidgetView(const QString& kind, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_kind(kind)
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void MissingWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    update();
}

void MissingWidgetView::paintEvent(QPaintEvent*)
{
    using namespace kit;
    const Theme& theme = m_environment.themeStore ? m_environment.themeStore->current() : Theme::defaultTheme();
    const QColor ink = theme.textSecondary.toQColor();
    const View body = VStack({
                                 Symbol(QStringLiteral("questionmark.square.dashed")).font(Font::system(20)),
                                 Text(m_kind).font(Font::caption2()).lineLimit(1).minimumScaleFactor(0.5),
                             })
                          .spacing(4)
                          .foreground(ink)
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::render(painter, body, QRectF(rect()));
}

} // namespace qv
