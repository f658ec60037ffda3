/*
 * One glib source stays attached for the object's whole life and is re-armed by setting its ready
 * time; once that passes, dispatch disarms it and calls the stored callback.
 */
#include "time/MainLoopWake.h"

#include <glib.h>

namespace qv {

struct MainLoopWake::Source {
    // Must stay the first member: glib allocates the block and returns a GSource pointer, which is
    // cast to Source.
    GSource base;
    void (*fire)(void*);
    void* closure;
};

namespace {

gboolean dispatch(GSource* source, GSourceFunc, gpointer)
{
    auto* s = reinterpret_cast<MainLoopWake::Source*>(source);
    // Once: the callback lays the next wake, if any.
    g_source_set_ready_time(source, -1);
    s->fire(s->closure);
    // Keeps the source attached, so a wake laid by the callback can still fire.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs kFuncs = {nullptr, nullptr, dispatch, nullptr, nullptr, nullptr};

} // namespace

MainLoopWake::MainLoopWake(void (*fire)(void*), void* closure)
{
    GSource* source = g_source_new(&kFuncs, sizeof(Source));
    auto* s = reinterpret_cast<Source*>(source);
    s->fire = fire;
    s->closure = closure;
    g_source_set_priority(source, G_PRIORITY_DEFAULT); // Qt's timers' own
    g_source_set_ready_time(source, -1);
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(source, context);
    g_main_context_unref(context);
    m_source = s;
}

MainLoopWake::~MainLoopWake()
{
    // Detaches the source from its context; the unref then drops the reference g_source_new gave.
    g_source_destroy(&m_source->base);
    g_source_unref(&m_source->base);
}

int64_t MainLoopWake::nowUs() { return g_get_monotonic_time(); }

void MainLoopWake::wakeAt(int64_t us) { g_source_set_ready_time(&m_source->base, us < 0 ? -1 : us); }

bool MainLoopWake::isActive() const { return g_source_get_ready_time(&m_source->base) >= 0; }

} // namespace qv
