#pragma once

#include <QString>

namespace qv {

// The process-wide cache of looked-up texts, keyed by key and English text.
// At most 2048 entries and 1 MiB of text (UTF-8 bytes of key, English and
// text); the oldest entry leaves first, and a look-up does not refresh its
// place. A single text above the limit is returned but never cached.
// Safe to use from any thread.
namespace LocalizedStringCache {

inline constexpr int MaxEntries = 2048;
inline constexpr qint64 MaxCost = 1024 * 1024;

// The text of `key` in the interface language; `fallback` (or the key itself
// when null) when no table holds it.
QString string(const QString& key, const QString& fallback = QString());

bool contains(const QString& key, const QString& fallback = QString());
int count();
qint64 totalCost();
void clear();

} // namespace LocalizedStringCache
} // namespace qv
