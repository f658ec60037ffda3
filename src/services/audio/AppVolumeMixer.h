#pragma once

#include "platform/AppStreams.h"
#include "platform/SoundServerRetry.h"
#include "services/audio/UserToken.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class Preferences;

// One application that plays sound, as the mixer lists it.
struct MixerApp {
    QString id;        // "application.id", else its desktop-file id, else its program
    QString name;      // shown as it stands (plain text)
    float level = 1;   // the user's level; 1 is the application's own volume
    bool isPlaying = false;
    QString iconName;  // a theme icon name; empty: none known
    friend bool operator==(const MixerApp&, const MixerApp&) = default;
};

// A volume of its own for every application that plays sound: the levels are
// kept in the preferences ("quorvane.mixer.levels", only those below full),
// and applied while a view uses the mixer by setting each of the
// application's streams to the gain level² (0.5 gives 0.25, -12.04 dB). The
// sound server keeps stream volumes of its own accord, so every stream the
// mixer changed is set back to full when the last view goes, on sleep and at
// quitting: a stored level acts only while a mixer is shown. Main thread only.
class AppVolumeMixer : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { ready, failed, needsPermission, readOnly };
        Kind kind = Kind::ready;
        bool denied = false; // with needsPermission: refused, rather than being asked
        static Status ready() { return {}; }
        static Status failed() { return {Kind::failed, false}; }
        static Status needsPermission(bool denied) { return {Kind::needsPermission, denied}; }
        static Status readOnly() { return {Kind::readOnly, false}; }
        friend bool operator==(const Status&, const Status&) = default;
    };
    // Whether taking part in other applications' sound is allowed. This
    // system asks for no consent: granted, and a request answers yes.
    enum class Consent { granted, denied, undetermined };

    // What the mixer asks of the system; replaced in tests.
    struct System {
        std::function<Consent()> consent;
        std::function<void(std::function<void(bool given)>)> requestConsent;
        // The installed application of a desktop-file id, or of a program.
        struct Entry {
            QString id;
            QString name;
            QString icon;
        };
        std::function<std::optional<Entry>(const QString& id)> entryForID;
        std::function<std::optional<Entry>(const QString& binary)> entryForBinary;
        qint64 ownPid = -1;
        static System standard();
    };

    static constexpr const char* levelsKey = "quorvane.mixer.levels";
    // A level of this or more is full volume: not stored, not applied.
    static constexpr float fullLevel = 0.995f;

    static AppVolumeMixer& shared();
    AppVolumeMixer(std::unique_ptr<platform::AppStreamBackend> backend, Preferences* preferences, System system,
                   QObject* parent = nullptr);
    ~AppVolumeMixer() override;

    // Playing applications first, then by name ignoring case.
    const QList<MixerApp>& apps() const { return m_apps; }
    Status status() const { return m_status; }
    // The stored levels as read: entries that are not numbers are dropped,
    // the rest clamped to 0…1.
    const QHash<QString, float>& levels() const { return m_levels; }
    static QHash<QString, float> levelsFrom(const QVariant& stored);

    void retain();
    void release();
    int users() const { return m_users; }
    using Use = UserToken<AppVolumeMixer>;
    Use use() { return Use(this); }

    // 0…1, clamped; not a number changes nothing. Stored at once; applied
    // with one change per application under way, the latest level winning.
    void setLevel(float level, const QString& id);

    // Reads the streams again and applies the levels (while in use).
    void reconcile();
    // Going to sleep: every changed stream back to full, nothing follows until
    // `wake`.
    void sleep();
    void wake();
    // At quitting: every changed stream back to full, waiting at most a moment.
    void quit();

    // For the tests and the benchmark: the grouping and order of a listing.
    struct Group {
        QString name;
        QString iconName;
        QList<platform::AppStream> streams;
        bool playing = false;
    };
    QList<std::pair<QString, Group>> groups(const QList<platform::AppStream>& streams) const;
    static bool sortsBefore(const MixerApp& a, const MixerApp& b);
    QList<MixerApp> listed(const QList<std::pair<QString, Group>>& groups) const;
    // Stream changes under way, for the tests.
    int changesUnderWay() const { return int(m_changing.size()); }

signals:
    void changed();

private:
    void listingDone(bool ok, const QList<platform::AppStream>& streams);
    void apply(const QString& id);
    void applyAll();
    void restoreAll();
    void setStatus(Status status);
    void store();
    std::optional<double> targetGain(const QString& id, const platform::AppStream& stream) const;

    std::unique_ptr<platform::AppStreamBackend> m_backend;
    Preferences* m_preferences;
    System m_system;
    QList<MixerApp> m_apps;
    Status m_status;
    QHash<QString, float> m_levels;
    int m_users = 0;
    bool m_asleep = false;
    bool m_quitting = false;

    bool m_listing = false;
    bool m_listAgain = false;
    // The last listing's groups, by id.
    QHash<QString, Group> m_groups;
    // Streams this mixer changed, by index, with their channels: set back to
    // full when the mixer stops.
    QHash<quint32, int> m_touched;
    // Applications with a change under way, and those whose level changed
    // meanwhile.
    QSet<QString> m_changing;
    QSet<QString> m_changeAgain;
    // A failed change is tried again once after a while.
    QTimer m_retry;
    // Without a server: looked for again when its socket appears, else now
    // and then, less often the longer it stays away.
    platform::SoundServerRetry m_serverRetry;
    QTimer m_save;
};

} // namespace qv
