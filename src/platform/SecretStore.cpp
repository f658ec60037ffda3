#include "platform/SecretLibrary.h"

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

namespace qv::platform {

const SecretCalls& libsecret()
{
    static const SecretCalls silent{QV_SECRET_CALLS(QV_LIBRARY_SILENT)};
    return LibraryCalls::load({"secret", "libsecret-1-0"}, silent);
}

} // namespace qv::platform

namespace qv::SecretStore {

using platform::libsecret;

namespace {

Q_LOGGING_CATEGORY(lcSecrets, "quorvane.secretstore", QtInfoMsg)

// Items are matched by service and account alone, so an item another tool
// stored with the same two attributes is the same secret.
const SecretSchema* schema()
{
    static const SecretSchema s = {
        "io.quorvane.Secret",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

struct Memory {
    QMutex lock;
    QHash<QString, QString> secrets;
};

Memory& memory()
{
    static Memory m;
    return m;
}

// One libsecret call at a time: it shares one connection to the service
// between threads.
QMutex& serviceLock()
{
    static QMutex m;
    return m;
}

// The store's worker: calls run one after the other in the order asked.
QThreadPool& worker()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

// Without a session bus GIO would start one of its own (dbus-launch) and
// leave it running: no bus means no Secret Service.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// The error's domain and code only: a message could quote what was sent.
void logFailure(const char* what, GError* error)
{
    if (!error)
        return;
    qCWarning(lcSecrets).nospace() << "The Secret Service refused to " << what << " a secret ("
                                   << g_quark_to_string(error->domain) << " " << error->code << ").";
    g_error_free(error);
}

// The item's attributes, as the calls that take them as a table want them.
struct Attributes {
    Attributes(const QByteArray& service, const QByteArray& account)
        : table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(service.constData()));
        g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(account.constData()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table;
};

template <typename Work>
void later(QObject* context, Work work)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    worker().start([guard, hasContext, work = std::move(work)]() mutable {
        auto answer = work.run();
        // Posted to the application, never to the context: the context may go
        // between a look at the guard here and the post, and an event posted to
        // a deleted object crashes the GUI thread. The guard is read there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, hasContext, done = std::move(work.done), answer = std::move(answer)]() mutable {
                if ((hasContext && !guard) || !done)
                    return;
                done(std::move(answer));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

QString revenueAccount(const QString& provider)
{
    return QStringLiteral("revenue.") + provider;
}

QString serviceName()
{
    return QStringLiteral("io.quorvane.secrets");
}

bool inMemory()
{
    return qgetenv("QVX_NO_KEYCHAIN") == "1";
}

std::optional<QString> get(const QString& account)
{
    if (account.isEmpty())
        return std::nullopt;
    if (inMemory()) {
        QMutexLocker locked(&memory().lock);
        const auto it = memory().secrets.constFind(account);
        return it == memory().secrets.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    if (!sessionBusNamed())
        return std::nullopt;
    const QByteArray service = serviceName().toUtf8(), name = account.toUtf8();
    QMutexLocker locked(&serviceLock());
    GError* error = nullptr;
    SecretValue* value = libsecret().password_lookupv_binary_sync(schema(), Attributes(service, name).table, nullptr, &error);
    if (error)
        g_error_free(error); // a refused or failed read answers nothing, silently
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = libsecret().value_get(value, &length);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(QByteArrayView(bytes, qsizetype(length)));
    const bool valid = !decode.hasError();
    libsecret().value_unref(value);
    if (!valid)
        return std::nullopt;
    return text;
}

bool set(const QString& value, const QString& account)
{
    if (account.isEmpty())
        return false;
    if (inMemory()) {
        QMutexLocker locked(&memory().lock);
        memory().secrets.insert(account, value);
        return true;
    }
    if (!sessionBusNamed()) {
        qCWarning(lcSecrets) << "No session bus: the secret was not stored.";
        return false;
    }
    const QByteArray service = serviceName().toUtf8(), name = account.toUtf8();
    QByteArray bytes = value.toUtf8();
    const QByteArray label = QByteArrayLiteral("Quorvane: ") + name;
    QMutexLocker locked(&serviceLock());
    SecretValue* secret = libsecret().value_new(bytes.constData(), bytes.size(), "text/plain");
    GError* error = nullptr;
    // Storing under the same attributes replaces the item's secret.
    const gboolean stored = secret && libsecret().password_storev_binary_sync(schema(), Attributes(service, name).table,
                                                                             SECRET_COLLECTION_DEFAULT, label.constData(),
                                                                             secret, nullptr, &error);
    if (secret)
        libsecret().value_unref(secret);
    bytes.fill(0);
    if (!stored) {
        if (error)
            logFailure("store", error);
        else
            qCWarning(lcSecrets) << "The Secret Service did not store the secret.";
        return false;
    }
    if (error)
        g_error_free(error);
    return true;
}

void remove(const QString& account)
{
    if (account.isEmpty())
        return;
    if (inMemory()) {
        QMutexLocker locked(&memory().lock);
        memory().secrets.remove(account);
        return;
    }
    if (!sessionBusNamed())
        return;
    const QByteArray service = serviceName().toUtf8(), name = account.toUtf8();
    QMutexLocker locked(&serviceLock());
    GError* error = nullptr;
    libsecret().password_clearv_sync(schema(), Attributes(service, name).table, nullptr, &error);
    if (error)
        g_error_free(error); // removing is never reported
}

void getLater(QObject* context, const QString& account, std::function<void(std::optional<QString>)> done)
{
    struct Work {
        QString account;
        std::function<void(std::optional<QString>)> done;
        std::optional<QString> run() const { return get(account); }
    };
    later(context, Work{account, std::move(done)});
}

void setLater(QObject* context, const QString& value, const QString& account, std::function<void(bool)> done)
{
    struct Work {
        QString value, account;
        std::function<void(bool)> done;
        bool run() const { return set(value, account); }
    };
    later(context, Work{value, account, std::move(done)});
}

void removeLater(QObject* context, const QString& account, std::function<void()> done)
{
    struct Work {
        QString account;
        std::function<void(bool)> done;
        bool run() const
        {
            remove(account);
            return true;
        }
    };
    Work work{account, {}};
    if (done)
        work.done = [done = std::move(done)](bool) { done(); };
    later(context, std::move(work));
}

} // namespace qv::SecretStore
