#pragma once

#include "platform/DesktopPictureSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

// Gives the running desktop a new picture through its own call: GSettings on
// GNOME, Cinnamon and MATE, xfconf-query on XFCE, Plasma's scripting call on
// KDE. Never edits a file a running desktop owns.
class DesktopPictureSetter {
public:
    struct Screen {
        QString connector;
        QString path; // the picture for this screen (absolute)
    };
    struct Result {
        int count = 0;   // screens that were given the picture
        QString problem; // one plain line when none could be
    };
    // A program run with an argument list (no shell): exit status and output;
    // a negative status when the program could not be started, `notFound`
    // when there is no such program.
    static constexpr int notFound = -2;
    struct Ran {
        int status = -1;
        QByteArray output;
    };
    using RunProgram = std::function<Ran(const QString& program, const QStringList& arguments)>;
    // Plasma's evaluateScript on the session bus: empty on success, else why.
    using CallPlasma = std::function<std::optional<QString>(const QString& script)>;
    // Whether a name is owned on the session bus.
    using NameOwned = std::function<bool(const QString& name)>;

    explicit DesktopPictureSetter(QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    // Whether the desktop shows one picture on every screen.
    bool oneForAll() const;
    bool canSet() const { return m_backend != DesktopPictureSource::Backend::none; }
    QString desktopName() const { return m_name; }

    // Sets each screen's picture; GNOME-like desktops and Plasma take the first
    // screen's picture for all of them.
    Result set(const QList<Screen>& screens) const;

    // Tests replace the programs and the bus.
    void setRunProgram(RunProgram run) { m_run = std::move(run); }
    void setCallPlasma(CallPlasma call) { m_plasma = std::move(call); }
    void setNameOwned(NameOwned owned) { m_owned = std::move(owned); }

    // XFCE's channel file, edited only when no xfconf daemon could be asked.
    static QString xfceChannelPath();

    // The Plasma script that gives every desktop `uri`, quoted as a JSON string.
    static QString plasmaScript(const QString& uri);
    // A file URI of an absolute path, every unsafe byte escaped.
    static QString fileURI(const QString& path);
    // xfconf-query's argument lists for one screen, given the channel's property list.
    static QList<QStringList> xfconfCalls(const QString& connector, const QString& path, const QStringList& properties);

private:
    Result setGSettings(const QList<Screen>& screens) const;
    Result setXfce(const QList<Screen>& screens) const;
    Result setPlasma(const QList<Screen>& screens) const;
    Result setXfceFile(const QList<Screen>& screens) const;

    DesktopPictureSource::Backend m_backend;
    QString m_name;
    RunProgram m_run;
    CallPlasma m_plasma;
    NameOwned m_owned;
};

} // namespace qv
