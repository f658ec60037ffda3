#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// The user's own automations: executable files in one folder (the data
// folder's "Shortcuts"). The list is those files; one runs only by its plain
// file name, directly, without arguments, a shell or standard input (the
// click actions and the Shortcuts widget start it). Nothing that arrives from
// outside adds to the folder.
class UserShortcuts {
public:
    explicit UserShortcuts(QString folder);

    QString folder() const { return m_folder; }

    // A single file name: no "/", no leading ".", no control characters.
    static bool isValidName(const QString& name);

    // The runnable names, sorted: regular files of this user that the user may
    // execute (a link does not count).
    QStringList names() const;

    // The file of a runnable name; none for any other name.
    std::optional<QString> path(const QString& name) const;

private:
    bool isRunnable(const QString& name) const;

    QString m_folder;
};

} // namespace qv::platform
