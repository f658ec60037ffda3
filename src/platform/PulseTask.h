#pragma once

// For the files that talk to libpulse only (they carry its compile flags).

#include "platform/PulseLibrary.h"

namespace qv::platform {

// The state of one request, kept until the last server operation it started
// is done or cancelled (a lost connection cancels them), and then finished
// exactly once: so nothing is left behind when the server goes mid-way.
// Runs on the loop's thread; a subclass hands its result to the main thread.
struct PulseTask {
    virtual ~PulseTask() = default;

    // Keeps `op` until it ends; false (and the task counts as failed) when
    // the server refused to start it.
    bool track(pa_operation* op)
    {
        if (!op) {
            failed = true;
            return false;
        }
        ++pending;
        libpulse().operation_set_state_callback(op, &PulseTask::opState, this);
        libpulse().operation_unref(op);
        return true;
    }
    // Call after starting the first operations: a task that started none
    // finishes now (and is deleted).
    static void begin(PulseTask* task)
    {
        if (task->pending == 0)
            task->end();
    }

    bool failed = false;

protected:
    virtual void finished() = 0;

private:
    void end()
    {
        finished();
        delete this;
    }
    static void opState(pa_operation* op, void* self)
    {
        const pa_operation_state_t state = libpulse().operation_get_state(op);
        if (state == PA_OPERATION_RUNNING)
            return;
        auto* task = static_cast<PulseTask*>(self);
        if (state == PA_OPERATION_CANCELLED)
            task->failed = true;
        if (--task->pending == 0)
            task->end();
    }
    int pending = 0;
};

} // namespace qv::platform
