#pragma once

#include <QDateTime>

namespace qv::filterreadings {

// Steps shared by the services that keep readings by filter (calendar events,
// reminders) with each filter's fetch bookkeeping: `fetching`,
// `refreshPending`, `generation` and `lastFetch`.

// Reads every kept filter again through `begin`; one being read now is read
// again when its answer comes. `begin` may change the book.
template <class Book, class Begin>
void refetchAll(Book& book, Begin begin)
{
    const auto filters = book.keys();
    for (const auto& f : filters) {
        const auto it = book.find(f);
        if (it == book.end())
            continue;
        if (it->fetching) {
            it->refreshPending = true;
            continue;
        }
        it->lastFetch.reset();
        begin(f);
    }
}

// Makes every reading, kept or still in the book, `denied`, and drops the
// fetches under way as if read at `at`. True when a reading changed.
template <class Readings, class Book>
bool denyAll(Readings& readings, Book& book, const typename Readings::mapped_type& denied, const QDateTime& at)
{
    auto filters = book.keys();
    for (auto it = readings.cbegin(); it != readings.cend(); ++it)
        if (!book.contains(it.key()))
            filters << it.key();
    bool changed = false;
    for (const auto& f : filters) {
        const auto r = readings.constFind(f);
        if (r == readings.constEnd() || !(*r == denied)) {
            readings.insert(f, denied);
            changed = true;
        }
        if (const auto b = book.find(f); b != book.end()) {
            b->generation = 0;
            b->fetching = false;
            b->refreshPending = false;
            b->lastFetch = at;
        }
    }
    return changed;
}

} // namespace qv::filterreadings
