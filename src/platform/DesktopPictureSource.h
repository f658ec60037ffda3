#pragma once

#include "platform/DesktopPicture.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// Finds the picture a Linux desktop shows on a screen, by the desktop named in
// XDG_CURRENT_DESKTOP, or the one chosen in the application, which wins.
// Reads settings only; never writes.
class DesktopPictureSource {
public:
    // The picture chosen in the application (empty file: none).
    struct Chosen {
        QString file;
        QString placement;
        QString color;
    };
    struct Screen {
        QString id;    // the connector, or "main"
        QSize pixels;  // device pixels
        bool dark = false;
    };

    static constexpr qint64 maxConfigBytes = 1 << 20;

    explicit DesktopPictureSource(QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    // None when nothing says what the screen shows; a picture without a file
    // when what it names cannot be read as a still.
    std::optional<DesktopPicture> picture(const Screen& screen, const Chosen& chosen, const QDateTime& now) const;

    // The folders whose files hold the desktop's settings.
    QStringList watchedFolders() const;

    // The path of a file: URI or an absolute path; empty for anything else.
    static QString pathOf(const QString& raw);
    static bool isFilm(const QString& path);
    // A regular file (after links), checked before anything opens it.
    static bool isRegularFile(const QString& path);
    // A settings file's text; empty when missing, unreadable or larger than the cap.
    static QByteArray readCapped(const QString& path);
    // GNOME's colour scheme says 'prefer-dark'.
    static bool gnomePrefersDark();

    // The desktop named first in XDG_CURRENT_DESKTOP that this build knows.
    enum class Backend { none, gnome, cinnamon, mate, plasma, xfce };
    Backend backend() const { return m_backend; }

private:
    std::optional<DesktopPicture> gnomePicture(const Screen& screen, const QDateTime& now) const;
    std::optional<DesktopPicture> plasmaPicture(const Screen& screen) const;
    std::optional<DesktopPicture> xfcePicture(const Screen& screen) const;
    void resolveFile(DesktopPicture& picture, const QString& path, QSize pixels, const QDateTime& now) const;

    Backend m_backend = Backend::none;
};

} // namespace qv
