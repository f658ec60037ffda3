#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

namespace qv {

// The application's preference domain: typed values (booleans stay booleans,
// numbers numbers, texts texts, lists lists, data data) in a JSON file at
// $XDG_CONFIG_HOME/quorvane/defaults.json, read and written through QSettings.
//
// A volatile overlay can be switched on: it is read like the real domain, takes
// every write, and is never saved. Capture modes draw with it so that the
// user's preferences stay untouched.
class Preferences : public QObject {
    Q_OBJECT
public:
    // A domain over the given file. An unreadable file is moved aside first, so
    // the next save never overwrites the user's damaged preferences.
    explicit Preferences(const QString& filePath, QObject* parent = nullptr);
    ~Preferences() override;

    // The standard domain of this process, made on first use.
    static Preferences& standard();
    // Drops the standard domain so that the next call of standard() opens the
    // file the environment names now (tests switch XDG_CONFIG_HOME).
    static void resetStandard();
    static QString standardFilePath();

    QString filePath() const { return m_path; }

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

    void setVolatileOverlay(bool on);
    bool volatileOverlay() const { return m_overlayOn; }

    // Read and write functions of the JSON format, public for tests.
    static bool readJsonMap(const QByteArray& bytes, QVariantMap& out);
    static QByteArray writeJsonMap(const QVariantMap& map);

signals:
    // A key was written or removed in this process.
    void changed(const QString& key);

private:
    QString fileStamp() const;
    bool setAsideIfUnreadable();

    QString m_path;
    QString m_seen; // size and modification time after the last sync
    std::unique_ptr<QSettings> m_settings;
    bool m_overlayOn = false;
    QString m_lastError;
    QHash<QString, QVariant> m_overlay;
    QSet<QString> m_overlayRemoved;
};

} // namespace qv
