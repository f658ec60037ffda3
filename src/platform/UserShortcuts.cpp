/*
 * Lists and resolves the runnable files of one folder, with names() and path() sharing the test in
 * isRunnable(). Nothing is cached, so path() judges the file afresh even if names() listed it
 * earlier.
 */
#include "UserShortcuts.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

UserShortcuts::UserShortcuts(QString folder)
    : m_folder(std::move(folder))
{
}

bool UserShortcuts::isValidName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return false;
    // Rejects the control ranges 0x00–0x1f and 0x7f–0x9f; a space or an accented letter passes.
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u < 0xa0);
    });
}

bool UserShortcuts::isRunnable(const QString& name) const
{
    if (!isValidName(name))
        return false;
    struct stat st {};
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + name);
    // lstat looks at the entry itself, so a link fails S_ISREG whatever it points to. The owner
    // must be the effective user, whose own execute bit then decides.
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & S_IXUSR);
}

QStringList UserShortcuts::names() const
{
    QStringList out;
    const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : entries)
        if (isRunnable(name))
            out << name;
    return out;
}

std::optional<QString> UserShortcuts::path(const QString& name) const
{
    if (!isRunnable(name))
        return std::nullopt;
    return m_folder + QLatin1Char('/') + name;
}

} // namespace qv::platform
