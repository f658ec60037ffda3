#pragma once

#include "ui/notices/Notice.h"
#include "ui/notices/NoticeState.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <optional>

namespace qv {

// A list element that may fail to read: it holds the record, or nothing.
template <typename T>
struct Lossy {
    std::optional<T> value;
};

// Reading a feed, judging one notice, and listing a placement's notices in
// display order. Pure functions.
namespace NoticeEngine {

// The largest feed document read, from the network or a file.
inline constexpr qint64 MaxFeedBytes = 1024 * 1024;

// The notices of a feed document: none when it cannot be read or says
// "noticesDisabled"; unreadable notices dropped, the first of each id kept.
QList<Notice> decode(const QByteArray& bytes);
// The same, but none at all when the bytes are not a feed document (not JSON,
// not an object, "notices" not a list, ...), so that a caller can keep what it
// had; a disabled feed is an empty list.
std::optional<QList<Notice>> read(const QByteArray& bytes);

bool isEligible(const Notice& notice, const NoticeContext& context, const NoticeState& state,
                const QSet<QString>& shownThisSession);

// The eligible notices of `placement`, by priority, later start, then id.
QList<Notice> notices(const QList<Notice>& feed, Notice::Placement placement, const NoticeContext& context,
                      const NoticeState& state, const QSet<QString>& shownThisSession);

} // namespace NoticeEngine

// Dotted version texts, compared part by part ("1.10" above "1.9", "1.2" equal to "1.2.0").
namespace NoticeVersion {

QList<qint64> parts(const QString& version);
// -1 when a is lower, 0 when equal, 1 when higher.
int compare(const QString& a, const QString& b);

} // namespace NoticeVersion

} // namespace qv
