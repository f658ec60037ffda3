#pragma once

#include <functional>

namespace qv::platform {

// GLib's work, off the GUI thread: one thread, started on first use, runs a
// GLib main loop on a context of its own, which is that thread's default
// context. Libraries of GLib (GIO, libecal) that answer in "the caller's main
// context" are called there, so the program's own event loop need not be
// GLib's. Their answers are handed back to Qt's threads by the callers
// (queued). The thread is stopped and joined when the application object
// goes, or at exit at the latest; work handed in after that runs at once in
// the caller.
namespace GLibThread {

// Runs `work` on the GLib thread soon, in order with other work handed in;
// at once when called on that thread.
void post(std::function<void()> work);
// Runs `work` on the GLib thread and waits until it has run; at once when
// called on that thread.
void call(const std::function<void()>& work);
// True on the GLib thread.
bool isCurrent();
// True while the thread runs.
bool running();
// Ends the loop, runs what was handed in before and joins the thread. Done
// on its own at exit; a later post starts no new thread.
void stop();

} // namespace GLibThread
} // namespace qv::platform
