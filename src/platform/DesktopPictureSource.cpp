/*
 * Finds out which picture a screen shows, and which image file stands behind it. picture() prefers
 * a file chosen in the application, then asks the reader for the desktop's backend, which the
 * constructor picked from the desktop's name. Each reader fills in the raw value, an entry and a
 * stamp, and resolveFile() then turns the path into a readable image, looking inside wallpaper
 * packages and slideshow files. No picture at all is an empty optional; a picture whose file is
 * empty is one without a usable image.
 */
#include "platform/DesktopPictureSource.h"
#include "platform/FileBytes.h"

#include "platform/BackgroundXml.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/GSettingsReader.h"
#include "platform/PlasmaPictureReader.h"
#include "platform/XfcePictureReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>

namespace qv {

using platform::GSettingsReader;

namespace {

Q_LOGGING_CATEGORY(lcPicture, "quorvane.platform.picture", QtWarningMsg)

QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : env;
}

QString fileTime(const QString& path)
{
    // A missing file gives "0", so a stamp built from this also changes when the file appears or
    // goes away.
    const QFileInfo info(path);
    return info.exists() ? QString::number(info.lastModified().toMSecsSinceEpoch()) : QStringLiteral("0");
}

} // namespace

// The parts are tried in their order, without regard to case, and the first known one decides:
// "pop:GNOME" skips "pop" and selects gnome. If none is known, m_backend keeps its initial value.
DesktopPictureSource::DesktopPictureSource(QString desktop)
{
    const QStringList names = desktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& n : names) {
        if (n == u"x-cinnamon" || n == u"cinnamon") {
            m_backend = Backend::cinnamon;
            return;
        }
        if (n == u"mate") {
            m_backend = Backend::mate;
            return;
        }
        if (n == u"kde") {
            m_backend = Backend::plasma;
            return;
        }
        if (n == u"xfce") {
            m_backend = Backend::xfce;
            return;
        }
        if (n == u"gnome" || n == u"unity" || n == u"budgie" || n == u"ubuntu" || n == u"pantheon") {
            m_backend = Backend::gnome;
            return;
        }
    }
}

QString DesktopPictureSource::pathOf(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(text);
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"file" && (url.host().isEmpty() || url.host() == u"localhost"))
        return QDir::cleanPath(url.toLocalFile());
    return {};
}

// Sound files count as films too, so neither kind is ever taken as a picture.
bool DesktopPictureSource::isFilm(const QString& path)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    return mime.startsWith(u"video/") || mime.startsWith(u"audio/");
}

// stat() follows links, so a link to a regular file passes. Folders, pipes and devices do not,
// which matters because opening a pipe can block.
bool DesktopPictureSource::isRegularFile(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DesktopPictureSource::gnomePrefersDark()
{
    const auto values = GSettingsReader::read(QStringLiteral("org.gnome.desktop.interface"), {QStringLiteral("color-scheme")});
    return values && values->text.value(QStringLiteral("color-scheme")) == u"prefer-dark";
}

// These folders hold the files whose times go into the stamps: dconf's database and the GSettings
// keyfile, Plasma's files directly in the configuration folder, and XFCE's channel file. The
// application's own folder is listed for every backend.
QStringList DesktopPictureSource::watchedFolders() const
{
    QStringList folders{configHome() + QStringLiteral("/quorvane")};
    switch (m_backend) {
    case Backend::gnome:
    case Backend::cinnamon:
    case Backend::mate:
        folders << configHome() + QStringLiteral("/dconf") << configHome() + QStringLiteral("/glib-2.0/settings");
        break;
    case Backend::plasma:
        folders << configHome();
        break;
    case Backend::xfce:
        folders << configHome() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
        break;
    case Backend::none:
        break;
    }
    return folders;
}

// Sets picture.file only when a regular file that is not a film is found, and otherwise leaves it
// alone. A folder is taken as a wallpaper package, an .xml file as a slideshow description, and
// anything else as the image itself. The style must be set before the call, since "dark" affects
// the choice within a package.
void DesktopPictureSource::resolveFile(DesktopPicture& picture, const QString& path, QSize pixels,
                                       const QDateTime& now) const
{
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // A Plasma wallpaper package: the image nearest the screen.
        const QString image = PlasmaPictureReader::packageImage(path, pixels, picture.style == u"dark");
        if (isRegularFile(image) && !isFilm(image))
            picture.file = image;
        return;
    }
    if (path.isEmpty() || !isRegularFile(path))
        return;
    if (path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
        const auto choice = BackgroundXml::parse(readCapped(path), pixels, now);
        if (!choice)
            return;
        // A frame that cannot be resolved stays in the list as an empty string, so the positions
        // used by frame and byTime still fit.
        QStringList frames;
        for (const QString& f : choice->frames)
            frames.append(pathOf(f));
        picture.frames = frames;
        picture.frame = choice->frame;
        picture.byTime = choice->byTime;
        if (!picture.byTime.isEmpty() && picture.style.isEmpty())
            picture.style = QStringLiteral("dynamic");
        // value() gives an empty string for an index out of range, and isRegularFile() rejects
        // that.
        const QString chosen = frames.value(choice->frame);
        if (isRegularFile(chosen) && !isFilm(chosen))
            picture.file = chosen;
        return;
    }
    if (!isFilm(path))
        picture.file = path;
}

// Serves GNOME, Cinnamon and MATE, which differ in schema and key names. Unreadable settings or an
// empty picture value give no picture.
std::optional<DesktopPicture> DesktopPictureSource::gnomePicture(const Screen& screen, const QDateTime& now) const
{
    QString schema = QStringLiteral("org.gnome.desktop.background");
    QString uriKey = QStringLiteral("picture-uri");
    if (m_backend == Backend::cinnamon)
        schema = QStringLiteral("org.cinnamon.desktop.background");
    if (m_backend == Backend::mate) {
        schema = QStringLiteral("org.mate.background");
        uriKey = QStringLiteral("picture-filename");
    }
    const QString darkKey = QStringLiteral("picture-uri-dark");
    const QString options = QStringLiteral("picture-options");
    const QString colour = QStringLiteral("primary-color");
    const auto values = GSettingsReader::read(schema, {uriKey, darkKey, options, colour});
    if (!values)
        return std::nullopt;
    QString key = uriKey;
    // Without a dark picture, a dark screen gets the ordinary one.
    if (screen.dark && !values->text.value(darkKey).isEmpty())
        key = darkKey;
    const QString raw = values->text.value(key);
    if (raw.isEmpty())
        return std::nullopt;

    DesktopPicture picture;
    picture.source = m_backend == Backend::cinnamon ? QStringLiteral("Cinnamon settings")
                     : m_backend == Backend::mate   ? QStringLiteral("MATE settings")
                                                    : QStringLiteral("GNOME settings");
    picture.raw = raw;
    QStringList entry;
    for (const QString& k : {key, options, colour})
        if (values->printed.contains(k))
            entry << k + QLatin1Char('=') + values->printed.value(k);
    picture.entry = entry.join(QLatin1Char(' '));
    // Holds the times of both places GSettings may store values, plus a hash of the entry. The
    // entry names the key in use, so going from the light to the dark picture alters the hashed
    // text even when no file was touched.
    picture.stamp = fileTime(configHome() + QStringLiteral("/dconf/user")) + QLatin1Char('/')
                    + fileTime(configHome() + QStringLiteral("/glib-2.0/settings/keyfile")) + QLatin1Char('/')
                    + QString::number(qHash(picture.entry));
    const QString option = values->text.value(options);
    picture.placement = placementFromName(option);
    picture.color = QColor(values->text.value(colour));
    // placementFromName() turns "none" into fill, so the raw option is tested here; returning
    // early keeps the colour and leaves the file empty.
    if (option == u"none")
        return picture; // the desktop shows its colour only
    // On MATE an absolute path is used exactly as stored, without the trimming and cleaning of
    // pathOf().
    resolveFile(picture, m_backend == Backend::mate && raw.startsWith(QLatin1Char('/')) ? raw : pathOf(raw),
                screen.pixels, now);
    return picture;
}

// Returns empty bytes for a file that is missing, not regular, too large or impossible to open, so
// callers cannot tell these cases from an empty file.
QByteArray DesktopPictureSource::readCapped(const QString& path)
{
    if (!isRegularFile(path))
        return {};
    QFile file(path);
    if (file.size() > maxConfigBytes) {
        qCInfo(lcPicture) << "a desktop settings file is larger than" << maxConfigBytes << "bytes; not read";
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The limit is given again because the file can grow after its size was checked.
    return platform::readUpTo(file, maxConfigBytes);
}

std::optional<DesktopPicture> DesktopPictureSource::plasmaPicture(const Screen& screen) const
{
    const QString appletsrc = configHome() + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
    const PlasmaPictureReader::Files files{readCapped(appletsrc),
                                           readCapped(configHome() + QStringLiteral("/plasmashellrc")),
                                           readCapped(configHome() + QStringLiteral("/kactivitymanagerdrc"))};
    auto picture = PlasmaPictureReader::read(files, screen.id, screen.pixels, screen.dark);
    if (!picture)
        return std::nullopt;
    picture->stamp = fileTime(appletsrc) + QLatin1Char('/') + fileTime(configHome() + QStringLiteral("/plasmashellrc"));
    // A temporary mark for resolveFile(), which passes it on when choosing an image from a
    // package. It is cleared afterwards, along with any "dynamic" set for a slideshow, so the
    // returned picture has no style.
    if (screen.dark)
        picture->style = QStringLiteral("dark");
    resolveFile(*picture, pathOf(picture->raw), screen.pixels, QDateTime::currentDateTime());
    picture->style.clear();
    return picture;
}

std::optional<DesktopPicture> DesktopPictureSource::xfcePicture(const Screen& screen) const
{
    const QString path = configHome() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml");
    // Falls back to workspace 0 when the window system cannot tell the current one.
    const int workspace = int(platform::DesktopWindowSystem::current().currentDesktop().value_or(0));
    auto picture = XfcePictureReader::read(readCapped(path), screen.id, workspace);
    if (!picture)
        return std::nullopt;
    // The workspace is part of the stamp because switching workspaces can change the picture
    // without touching the file.
    picture->stamp = fileTime(path) + QLatin1Char('/') + QString::number(workspace);
    if (!picture->entry.endsWith(QStringLiteral("(none)")))
        resolveFile(*picture, pathOf(picture->raw), screen.pixels, QDateTime::currentDateTime());
    return picture;
}

std::optional<DesktopPicture> DesktopPictureSource::picture(const Screen& screen, const Chosen& chosen,
                                                             const QDateTime& now) const
{
    // A chosen file takes over completely: if it cannot be resolved, the result is a picture with
    // an empty file, not the desktop's own. A blank choice counts as none.
    if (!chosen.file.trimmed().isEmpty()) {
        DesktopPicture picture;
        picture.source = QStringLiteral("chosen in the application");
        picture.raw = chosen.file;
        picture.placement = placementFromName(chosen.placement);
        picture.color = QColor(chosen.color);
        picture.entry = QStringLiteral("file='%1' placement='%2' color='%3'").arg(chosen.file, chosen.placement, chosen.color);
        // No settings file is involved here, so the stamp depends on the chosen file, placement
        // and colour alone.
        picture.stamp = QString::number(qHash(picture.entry));
        resolveFile(picture, pathOf(chosen.file), screen.pixels, now);
        return picture;
    }
    switch (m_backend) {
    case Backend::gnome:
    case Backend::cinnamon:
    case Backend::mate:
        return gnomePicture(screen, now);
    case Backend::plasma:
        return plasmaPicture(screen);
    case Backend::xfce:
        return xfcePicture(screen);
    case Backend::none:
        break;
    }
    return std::nullopt;
}

} // namespace qv
