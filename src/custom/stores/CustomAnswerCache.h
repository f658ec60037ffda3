#pragma once

#include "CustomStoreClock.h"
#include "custom/values/CustomJSON.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QThreadPool;

namespace qv {

// The last good answer of each web source of custom widgets, one small file
// per key in its folder ("custom-answers" in the data folder): named by the
// SHA-256 of the key, compact JSON of at most 256 KiB, as old as its
// modification time, at most 60 files. Reads run on the caller's thread;
// writes and pruning run in order on one worker thread of the cache's own.
class CustomAnswerCache {
public:
    static constexpr qint64 maxBytes = 262144;
    static constexpr qint64 maxAgeSeconds = 604800;
    static constexpr int maxFiles = 60;

    // Nothing is made on disk until the first write.
    explicit CustomAnswerCache(const QString& folder, CustomClock clock = {});
    // Runs the writes still waiting to their end.
    ~CustomAnswerCache();
    CustomAnswerCache(const CustomAnswerCache&) = delete;
    CustomAnswerCache& operator=(const CustomAnswerCache&) = delete;

    // The folder of the application's cache in the data folder.
    static QString standardFolder();

    QString folder() const { return m_folder; }
    // The cached answer of a key, at most 7 days old at `now`; never changes a file.
    std::optional<CustomJSON> read(const QString& key, const QDateTime& now) const;
    // Stores an answer later, on the worker; an answer that cannot be stored
    // (not an object or array, larger than the cap) deletes the key's file.
    void write(const CustomJSON& json, const QString& key);
    // Returns when every write handed in so far has run.
    void waitForWrites();

    // "<64 hexadecimal digits>.json"
    static QString fileName(const QString& key);
    QString file(const QString& key) const;

    // One prunable entry of the folder (a regular file or a link), in listing order.
    struct Listed {
        QString name;
        std::optional<QDateTime> modified;
    };
    // The entries pruning deletes: all but the 60 newest (of equal dates the
    // later listed goes first) and every one older than 7 days.
    static QStringList pruned(const QList<Listed>& listing, const QDateTime& now);

private:
    QString m_folder;
    CustomClock m_clock;
    std::unique_ptr<QThreadPool> m_worker;
};

} // namespace qv
