#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>

Q_LOGGING_CATEGORY(lcModules, "quorvane.modules", QtWarningMsg)

namespace qv::platform::Modules {

namespace {

struct Outcome {
    QObject* root = nullptr;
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

QObject* load(const Module& module, QString* missing)
{
    static QMutex guard;
    const QMutexLocker lock(&guard);
    const QString name = QString::fromLatin1(module.name);
    auto it = loaded().find(name);
    if (it == loaded().end()) {
        Outcome outcome;
        const QString file = QStringLiteral("libqv_%1.so").arg(name);
        QString found;
        for (const QString& folder : folders()) {
            if (const QFileInfo info(QDir(folder).filePath(file)); info.isFile()) {
                found = info.absoluteFilePath();
                break;
            }
        }
        if (found.isEmpty()) {
            qCWarning(lcModules, "The module %s was not found; it comes with the package %s.", qPrintable(file), module.package);
        } else {
            // Kept loaded: its objects may live as long as the program.
            auto* loader = new QPluginLoader(found);
            outcome.root = loader->instance();
            // Loaded from a worker: the root belongs to the main thread, which outlives it.
            if (outcome.root && QCoreApplication::instance() && outcome.root->thread() != QCoreApplication::instance()->thread())
                outcome.root->moveToThread(QCoreApplication::instance()->thread());
            if (!outcome.root) {
                qCWarning(lcModules, "The module %s did not load (is the package %s installed?): %s", qPrintable(file), module.package,
                          qPrintable(loader->errorString()));
                delete loader;
            }
        }
        if (!outcome.root)
            outcome.problem = QLatin1String(module.package);
        it = loaded().insert(name, outcome);
    }
    if (missing)
        *missing = it->problem;
    return it->root;
}

} // namespace qv::platform::Modules
