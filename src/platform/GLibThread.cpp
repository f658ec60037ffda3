// GLib first: its headers use "signals" as a name, which Qt defines as a macro.
#include <glib.h>

#include "platform/GLibThread.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace qv::platform::GLibThread {

namespace {

using Work = std::function<void()>;

thread_local bool onGLibThread = false;

struct Loop {
    std::mutex lock;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GThread* thread = nullptr;
    bool stopped = false; // for good: later work runs in its caller
    ~Loop() { stop(); }

    // The thread's body: the context is its default while the loop runs.
    static gpointer run(gpointer data)
    {
        auto* self = static_cast<Loop*>(data);
        onGLibThread = true;
        g_main_context_push_thread_default(self->context);
        g_main_loop_run(self->loop);
        // Work handed in before the stop was asked still runs; a bounded
        // drain, so that a source that is always ready cannot hold the exit.
        for (int i = 0; i < 64 && g_main_context_iteration(self->context, FALSE); ++i) {
        }
        g_main_context_pop_thread_default(self->context);
        return nullptr;
    }

    // Under the lock: the context to hand work to, the thread started on
    // first use; none once stopped.
    GMainContext* ready()
    {
        if (stopped)
            return nullptr;
        if (!thread) {
            context = g_main_context_new();
            loop = g_main_loop_new(context, FALSE);
            thread = g_thread_new("glib", &Loop::run, this);
            // Stopped with the application object, before Qt goes: nothing of
            // GLib's runs while the program's statics are taken down.
            if (QCoreApplication::instance())
                qAddPostRoutine([] { GLibThread::stop(); });
        }
        return context;
    }

    void stop()
    {
        GThread* joined = nullptr;
        {
            std::lock_guard locked(lock);
            if (stopped)
                return;
            stopped = true;
            if (!thread)
                return;
            g_main_context_invoke(
                context,
                [](gpointer data) {
                    g_main_loop_quit(static_cast<GMainLoop*>(data));
                    return G_SOURCE_REMOVE;
                },
                loop);
            joined = std::exchange(thread, nullptr);
        }
        g_thread_join(joined);
        // The context is kept: objects made in it may still name it.
        g_main_loop_unref(loop);
        loop = nullptr;
    }
};

Loop& shared()
{
    static Loop loop;
    return loop;
}

gboolean runWork(gpointer data)
{
    (*static_cast<Work*>(data))();
    return G_SOURCE_REMOVE;
}

void dropWork(gpointer data) { delete static_cast<Work*>(data); }

} // namespace

bool isCurrent() { return onGLibThread; }

bool running()
{
    Loop& l = shared();
    std::lock_guard locked(l.lock);
    return l.thread && !l.stopped;
}

void post(Work work)
{
    if (onGLibThread) {
        work();
        return;
    }
    Loop& l = shared();
    {
        std::lock_guard locked(l.lock);
        if (GMainContext* context = l.ready()) {
            // Attached under the lock, so a stop's quit comes after it.
            GSource* source = g_idle_source_new();
            g_source_set_priority(source, G_PRIORITY_DEFAULT);
            g_source_set_callback(source, runWork, new Work(std::move(work)), dropWork);
            g_source_attach(source, context);
            g_source_unref(source);
            return;
        }
    }
    work();
}

void call(const Work& work)
{
    if (onGLibThread) {
        work();
        return;
    }
    std::mutex doneLock;
    std::condition_variable ran;
    bool done = false;
    post([&] {
        work();
        std::lock_guard locked(doneLock);
        done = true;
        ran.notify_one(); // under the lock: the waiter may return at once
    });
    std::unique_lock waiting(doneLock);
    ran.wait(waiting, [&] { return done; });
}

void stop() { shared().stop(); }

} // namespace qv::platform::GLibThread
