/*
 * Finds, loads and remembers optional shared libraries, then asks each for an interface by id.
 * load() builds a file name from the module's name, searches folders() in order, resolves the
 * library's entry function and stores the outcome, good or bad, in a process-wide table. Later
 * calls for the same name skip the search and go straight to the stored entry. One mutex covers
 * the whole of load(), so the table needs no lock of its own.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QLibrary>

Q_LOGGING_CATEGORY(lcModules, "quorvane.modules", QtWarningMsg)

namespace qv::platform::Modules {

namespace {

using Entry = void* (*)(const char* iid);

struct Outcome {
    Entry entry = nullptr;
    QString problem; // the package to install
};

QHash<QString, Outcome>& loaded()
{
    static QHash<QString, Outcome> modules;
    return modules;
}

} // namespace

QStringList folders()
{
    // A set variable replaces the whole list, so the build and installed folders are not searched
    // as well.
    if (const QString chosen = qEnvironmentVariable("QV_MODULE_DIR"); !chosen.isEmpty())
        return {chosen};
    QStringList list;
#ifdef QV_BUILD_MODULE_DIR
    list << QStringLiteral(QV_BUILD_MODULE_DIR);
#endif
    if (QCoreApplication::instance())
        list << QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/quorvane"));
    return list;
}

void* load(const Module& module, const char* iid, QString* missing)
{
    static QMutex guard;
    // Held through the entry call below too, and not recursive: a module's constructor must not
    // call load() on this thread.
    const QMutexLocker lock(&guard);
    const QString name = QString::fromLatin1(module.name);
    auto it = loaded().find(name);
    if (it == loaded().end()) {
        Outcome outcome;
        const QString file = QStringLiteral("libqv_%1.so").arg(name);
        QString found;
        for (const QString& folder : folders()) {
            // The first folder holding the file decides; if that file fails to load, later folders
            // are not tried.
            if (const QFileInfo info(QDir(folder).filePath(file)); info.isFile()) {
                found = info.absoluteFilePath();
                break;
            }
        }
        if (found.isEmpty()) {
            qCWarning(lcModules, "The module %s was not found; it comes with the package %s.", qPrintable(file), module.package);
        } else {
            // Kept loaded: its objects may live as long as the program.
            auto* library = new QLibrary(found);
            outcome.entry = reinterpret_cast<Entry>(library->resolve("qv_module_instance"));
            if (!outcome.entry) {
                qCWarning(lcModules, "The module %s did not load (is the package %s installed?): %s", qPrintable(file), module.package,
                          qPrintable(library->errorString()));
                delete library;
            }
        }
        if (!outcome.entry)
            outcome.problem = QLatin1String(module.package);
        it = loaded().insert(name, outcome);
    }
    // Asked on every call, as one module may be asked for different ids.
    void* instance = it->entry ? it->entry(iid) : nullptr;
    if (it->entry && !instance)
        qCWarning(lcModules, "The module libqv_%s.so does not offer %s.", module.name, iid);
    if (missing)
        *missing = instance ? QString() : QLatin1String(module.package);
    return instance;
}

} // namespace qv::platform::Modules
