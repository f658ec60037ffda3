#include "widgets/web/WebPaneHost.h"

namespace qv::WebPanes {

namespace {
Factory g_factory = nullptr;
}

void install(Factory factory)
{
    g_factory = factory;
}

WebPaneView* make(QWidget* parent)
{
    return g_factory ? g_factory(parent) : nullptr;
}

} // namespace qv::WebPanes
