#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QReadWriteLock>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>

namespace qv {

// The application's preference domain: typed values (booleans stay booleans,
// numbers numbers, texts texts, lists lists, data data) in a JSON file at
// $XDG_CONFIG_HOME/quorvane/defaults.json.
//
// A save writes only what this process changed: every other entry keeps the
// exact text it had in the file (nulls, numbers beyond 64 bits, spacing inside
// a value), and another process's writes since the last sync are kept too.
//
// A volatile overlay can be switched on: it is read like the real domain, takes
// every write, and is never saved. Capture modes draw with it so that the
// user's preferences stay untouched.
class Preferences : public QObject {
    Q_OBJECT
public:
    // A domain over the given file. An unreadable file is moved aside first, so
    // the next save never overwrites the user's damaged preferences; a file
    // that is only too large, or that cannot be moved aside, is left as it is
    // and nothing is saved while it is there (defaults apply meanwhile).
    explicit Preferences(const QString& filePath, QObject* parent = nullptr);
    ~Preferences() override;

    // The standard domain of this process, made on first use.
    static Preferences& standard();
    // Drops the standard domain so that the next call of standard() opens the
    // file the environment names now (tests switch XDG_CONFIG_HOME).
    static void resetStandard();
    static QString standardFilePath();

    QString filePath() const { return m_path; }

    // Values may be read from any thread; writes, removals and syncs are the
    // main thread's.
    bool contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant object(const QString& key) const;

    // Lenient readings, as every stored preference is read: a missing key gives
    // false, 0 or an empty text; numbers and the texts "true"/"yes"/"1" read as
    // Booleans; numeric texts read as numbers.
    bool boolValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    qint64 integerValue(const QString& key) const;
    // A text, or a null QString when the key is absent or holds no text or number.
    QString stringValue(const QString& key) const;
    // A list of texts, or an empty list when the key is absent or any element is not a text.
    QStringList stringList(const QString& key) const;
    // Stored data, or an empty array.
    QByteArray dataValue(const QString& key) const;
    // The stored number when the key holds a finite number itself (not a
    // Boolean or a numeric text); none otherwise.
    std::optional<double> numberObject(const QString& key) const;
    // True when the key holds a Boolean itself (not a number or text).
    bool holdsBool(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;

    // Writes pending changes and takes in what another process wrote.
    void sync();
    // Why the last sync could not write the file (an empty text when it could).
    // The values stay in memory meanwhile; the next sync tries again.
    QString lastError() const { return m_lastError; }

    // The given keys' values as one JSON object, typed as this file keeps them
    // (data as {"$data": Base64}); absent keys are left out.
    QByteArray writeJsonMap(const QStringList& keys) const;
    // Reads such an object back. None, with the reason, unless it is one
    // object whose every value is typed: no null, no non-finite number.
    static std::optional<QVariantMap> readJsonMap(const QByteArray& bytes, QString* why = nullptr);

    void setVolatileOverlay(bool on);
    bool volatileOverlay() const;

    // Changes whenever a value may read otherwise (a write, a removal, the
    // file read again, the overlay switched), and differs between domains:
    // a reading kept beside it stays good while it is the same.
    // Safe to read from any thread (a per-thread copy checks it).
    quint64 revision() const { return m_revision.load(std::memory_order_acquire); }

    // The largest preferences file that is read.
    static constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;

signals:
    // A key was written or removed in this process.
    void changed(const QString& key);

private:
    // One entry of the file: its key and the exact text of its value.
    using Entry = QPair<QString, QByteArray>;

    QString fileStamp() const;
    // Reads the file again; on success its entries replace what was read before.
    void readFile();
    bool write();
    void setProblem(const QString& problem);
    QVariant storedValue(const QString& key) const;

    QString m_path;
    QString m_seen; // the file's identity, size and modification time after the last read or write
    QList<Entry> m_entries;   // the file as last read or written
    QVariantMap m_fileValues; // the typed values of m_entries (null entries left out)
    // This process's changes not yet saved; none marks a removal.
    QMap<QString, std::optional<QVariant>> m_pending;
    // Why nothing may be written now (an unreadable file that is left as it is).
    QString m_blockedReason;
    bool m_overlayOn = false;
    QString m_lastError;
    QHash<QString, QVariant> m_overlay;
    QSet<QString> m_overlayRemoved;
    std::atomic<quint64> m_revision{0};
    // Writes come from the main thread; tiles' threads read. The values
    // (file, pending, overlay) change under the write lock only.
    mutable QReadWriteLock m_values;
    void advanceRevision();
};

} // namespace qv
