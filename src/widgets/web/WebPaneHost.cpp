/*
 * Keeps one process-wide factory behind make(), with the simpler factory kind wrapped to fit the
 * same signature.
 */
#include "widgets/web/WebPaneHost.h"

namespace qv::WebPanes {

namespace {
TellingFactory g_factory = nullptr;
Factory g_plain = nullptr;
} // namespace

void install(TellingFactory factory)
{
    g_factory = factory;
    g_plain = nullptr;
}

void install(Factory factory)
{
    g_plain = factory;
    // Only a lambda without captures converts to a function pointer, so the wrapped factory is
    // reached through g_plain.
    g_factory = factory ? [](QWidget* parent, QString*) { return g_plain(parent); } : TellingFactory(nullptr);
}

void install(std::nullptr_t)
{
    install(TellingFactory(nullptr));
}

WebPaneView* make(QWidget* parent, QString* missing)
{
    QString package;
    WebPaneView* pane = g_factory ? g_factory(parent, &package) : nullptr;
    if (missing)
        *missing = package;
    return pane;
}

} // namespace qv::WebPanes
