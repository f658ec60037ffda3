/*
 * Paints a placeholder tile by building a small view tree from the stored name and environment at
 * each paint, then laying it out and drawing it with the same layout object. A new environment
 * therefore needs only a repaint to show.
 */
#include "host/MissingWidgetView.h"

#include "kit/Kit.h"
#include "look/ThemeStore.h"

#include <QPainter>

namespace qv {

// An empty name falls back to the kind: kind "clock" with name "" shows "clock".
MissingWidgetView::MissingWidgetView(const QString& kind, const QString& name, const ViewEnvironment& environment,
                                     QWidget* parent)
    : TileView(parent)
    , m_kind(kind)
    , m_name(name.isEmpty() ? kind : name)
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
    // The tile's own theme: on a light solid tile it writes dark.
    const Theme theme = m_environment.themeStore ? m_environment.themeStore->themed(m_environment.widgetTheme)
                                                 : m_environment.widgetTheme.value_or(Theme::defaultTheme());
    const QColor ink = theme.textSecondary.toQColor();
    // The id "name" is what shownName() looks up in the layout, so the two must stay the same.
    const View body = VStack({
                                 Symbol(QStringLiteral("questionmark.square.dashed")).font(Font::system(20)),
                                 Text(m_name)
                                     .font(Font::caption2())
                                     .lineLimit(2)
                                     .multilineTextAlignment(TextAlign::Center)
                                     .minimumScaleFactor(0.7)
                                     .id(QStringLiteral("name")),
                             })
                          .spacing(4)
                          .foreground(ink)
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must run before the paint below, and at the present size, so a resize needs no handling of
    // its own.
    m_layout.run(body, QSizeF(size()));
    m_layout.paint(painter);
}

} // namespace qv
