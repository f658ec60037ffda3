#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// The applications installed for this user: desktop entries in the XDG
// applications folders, known by their desktop-file id ("org.gnome.Calendar"
// for .../applications/org.gnome.Calendar.desktop). An application starts
// from its entry's Exec line split into arguments, never through a shell.
// Their owners are the user and the system, so paths and programs in an
// entry are taken as they stand.
class DesktopEntries {
public:
    struct Entry {
        QString id;
        QString path;
        QString name;
        QString icon;
        QString exec;
        QString workingDirectory;
        QString tryExec;
    };

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList standardFolders();

    explicit DesktopEntries(QStringList folders = standardFolders());

    // The id of a .desktop file that lies inside one of the folders; none for
    // any other path.
    std::optional<QString> idForPath(const QString& path) const;

    // The installed application entry of an id: the first folder holding it
    // wins; hidden entries, entries that are not applications, and entries
    // whose TryExec program is missing count as not installed.
    std::optional<Entry> entry(const QString& id) const;
    // Whether an installed entry is shown among the applications: its file
    // still reads and says neither NoDisplay nor Hidden.
    static bool isShown(const Entry& entry);

    // Every installed application entry of the folders by id, by the rules of
    // entry(), read in one walk; `seenFolders` gets each folder and subfolder
    // walked. Nothing is run.
    QHash<QString, Entry> installed(QStringList* seenFolders = nullptr) const;
    const QStringList& folders() const { return m_folders; }

    // One application offered for choosing: its id and shown name.
    struct Listed {
        QString id;
        QString name;
        friend bool operator==(const Listed&, const Listed&) = default;
    };
    // Every application entry of the folders, read only: the first folder
    // holding an id wins; NoDisplay and Hidden entries, entries of another
    // type, files over the size cap, links and files without a
    // "[Desktop Entry]" group are left out. The name is Name[locale] (ICU
    // form, "de_AT"; empty: the interface locale), else Name, else the id;
    // sorted by name ignoring case. Nothing is run.
    QList<Listed> applications(const QString& localeName = QString()) const;

    // The application entry of a .desktop file chosen by its path (any case
    // of the suffix), wherever it lies: a regular file of at most 64 KiB with
    // no NUL byte, a "[Desktop Entry]" group of Type=Application, neither
    // Hidden nor NoDisplay, its TryExec program present and a well-formed
    // Exec line. The name is Name[locale] (empty: the interface locale), else
    // Name, else the file's base name. None for any other path: a script, a
    // program, a folder or a FIFO is never opened as an entry.
    static std::optional<Entry> entryAtPath(const QString& path, const QString& localeName = QString());

    // The arguments of an entry's Exec line with its field codes expanded for
    // a launch without files or links; none when the line is malformed
    // (unbalanced quotes, an unknown field code, or a shell character such as
    // ";", "$", "`", "|", "&", "<", ">", "(", ")" outside quotes).
    static std::optional<QStringList> execArguments(const Entry& entry);
    // Starts an entry detached from its Exec arguments, never through a shell,
    // in its working folder (else the home folder), with
    // GIO_LAUNCHED_DESKTOP_FILE naming its file so the running program can be
    // matched to it; false when its Exec line is malformed or the program
    // could not be started. `pid` gets the started program's process id.
    static bool launch(const Entry& entry, qint64* pid = nullptr);

private:
    QStringList m_folders;
};

} // namespace qv::platform
