#include "host/WidgetHostView.h"

#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"

#include <QPainter>

namespace qv {

WidgetHostView::WidgetHostView(const WidgetInstance& instance, bool focused, const ViewEnvironment& environment,
                               QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_focused(focused)
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
}

WidgetHostView::~WidgetHostView() = default;

void WidgetHostView::setInstance(const WidgetInstance& instance)
{
    if (instance == m_instance)
        return;
    const bool kindChanged = instance.kind != m_instance.kind || instance.size != m_instance.size;
    m_instance = instance;
    if (kindChanged)
        rebuild();
    else
        refresh();
}

void WidgetHostView::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void WidgetHostView::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    refresh();
}

QSizeF WidgetHostView::tileSize() const
{
    return m_instance.pixelSize();
}

QSize WidgetHostView::sizeHint() const
{
    return tileSize().toSize();
}

void WidgetHostView::rebuild()
{
    delete m_content;
    m_widgetEnvironment = m_environment;
    m_widgetEnvironment.widgetInstance = m_instance;
    if (auto def = WidgetRegistry::definition(m_instance.kind); def && def->makeView)
        m_content = def->makeView(m_instance.size, m_widgetEnvironment);
    if (m_content)
        m_content->setParent(this);
    updateGeometry();
    update();
}

void WidgetHostView::refresh()
{
    m_widgetEnvironment = m_environment;
    m_widgetEnvironment.widgetInstance = m_instance;
    emit environmentChanged(m_widgetEnvironment);
    update();
}

void WidgetHostView::paintEvent(QPaintEvent*)
{
}

void WidgetHostView::resizeEvent(QResizeEvent*)
{
    if (m_content)
        m_content->setGeometry(rect());
}

} // namespace qv
