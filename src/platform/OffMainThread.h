#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <type_traits>

namespace qv::platform {

// How long a job may hold its thread. A brief one (a reading of /proc or /sys
// files, a few milliseconds) lets the jobs handed over beside it wait for it
// on the same thread instead of waking the other; one that may wait (the bus,
// a mount, a process, the network) never holds another behind it.
enum class BlockingJob { mayWait, brief };

// Runs `job` on one of the blocking-work threads (never Qt's global pool, see
// the .cpp). Jobs start in the order they were handed over; at most two run
// at once, and a job that may wait leaves the other thread to the rest.
void runBlocking(std::function<void()> job, BlockingJob length = BlockingJob::mayWait);

// True once the program has begun to quit (and until blocking-work threads
// are made again): quitting joins these threads, so a long job checks it
// between steps and ends early instead of being waited for.
bool blockingWorkStopping();

// Runs `delivery` on the main thread, as a queued call. From inside a
// blocking-work job it is held while brief jobs run next on the same thread,
// and all go back in one call: readings handed over together wake the main
// thread once.
void handBack(std::function<void()> delivery);

// Runs `work` on a blocking-work thread and hands its result to `done` back on
// the main thread, unless `owner` is gone by then: blocking reads of /proc,
// /sys and the system bus never hold the event loop.
template <typename Owner, typename Work, typename Done>
void runOffMainThread(Owner* owner, Work work, Done done, BlockingJob length = BlockingJob::mayWait)
{
    QPointer<Owner> guard(owner);
    runBlocking([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        // Once quitting, no event loop is left to take the result.
        if (blockingWorkStopping())
            return;
        handBack([guard, done = std::move(done), result = std::move(result)]() mutable {
            if (guard)
                done(*guard, std::move(result));
        });
    }, length);
}

} // namespace qv::platform
