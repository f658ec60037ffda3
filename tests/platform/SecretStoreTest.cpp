#include "platform/SecretStore.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <memory>

using namespace qv;

namespace {

// Sets QVX_NO_KEYCHAIN for one test and puts the old value back.
class KeychainSwitch {
public:
    explicit KeychainSwitch(const char* value)
        : m_had(qEnvironmentVariableIsSet("QVX_NO_KEYCHAIN"))
        , m_old(qgetenv("QVX_NO_KEYCHAIN"))
    {
        if (value)
            qputenv("QVX_NO_KEYCHAIN", value);
        else
            qunsetenv("QVX_NO_KEYCHAIN");
    }
    ~KeychainSwitch()
    {
        if (m_had)
            qputenv("QVX_NO_KEYCHAIN", m_old);
        else
            qunsetenv("QVX_NO_KEYCHAIN");
    }

private:
    bool m_had;
    QByteArray m_old;
};

template <typename Done>
void waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Only the exact text "1" keeps secrets in memory; it is read on every call.
// Other values are not exercised against the Secret Service here: that is the
// keyring session test's job (secret-keyring.sh).
TEST(SecretStore, OnlyExactlyOneSwitchesToMemory)
{
    const struct {
        const char* value;
        bool memory;
    } cases[] = {{"1", true}, {"true", false}, {"01", false}, {" 1", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        KeychainSwitch keychain(c.value);
        EXPECT_EQ(SecretStore::inMemory(), c.memory) << (c.value ? c.value : "(unset)");
    }
}

TEST(SecretStore, InMemorySetGetReplaceRemoveAndRefusals)
{
    KeychainSwitch keychain("1");
    const QString account = QStringLiteral("test.memory");
    EXPECT_EQ(SecretStore::get(account), std::nullopt);
    EXPECT_TRUE(SecretStore::set(QStringLiteral("first ü 🔑"), account));
    EXPECT_EQ(SecretStore::get(account), QStringLiteral("first ü 🔑"));
    EXPECT_TRUE(SecretStore::set(QStringLiteral("second"), account));
    EXPECT_EQ(SecretStore::get(account), QStringLiteral("second"));
    EXPECT_EQ(SecretStore::get(QStringLiteral("test.other")), std::nullopt);
    // An empty secret is a secret; an empty account is refused.
    EXPECT_TRUE(SecretStore::set(QString(), QStringLiteral("test.empty")));
    EXPECT_EQ(SecretStore::get(QStringLiteral("test.empty")), QString());
    EXPECT_FALSE(SecretStore::set(QStringLiteral("x"), QString()));
    EXPECT_EQ(SecretStore::get(QString()), std::nullopt);
    SecretStore::remove(account);
    SecretStore::remove(account); // absent: nothing happens
    EXPECT_EQ(SecretStore::get(account), std::nullopt);
    SecretStore::remove(QStringLiteral("test.empty"));
    EXPECT_EQ(SecretStore::revenueAccount(QStringLiteral("stripe")), QStringLiteral("revenue.stripe"));
}

// The later forms answer on the context's thread, in the order asked, and
// not at all once the context is gone.
TEST(SecretStore, LaterFormsAnswerInOrderOnTheContextsThread)
{
    KeychainSwitch keychain("1");
    const QString account = QStringLiteral("test.later");
    auto context = std::make_unique<QObject>();
    QStringList steps;
    SecretStore::setLater(context.get(), QStringLiteral("v1"), account, [&](bool ok) {
        EXPECT_EQ(QThread::currentThread(), context->thread());
        steps << (ok ? QStringLiteral("set") : QStringLiteral("set failed"));
    });
    SecretStore::getLater(context.get(), account, [&](std::optional<QString> v) { steps << v.value_or(QStringLiteral("none")); });
    SecretStore::removeLater(context.get(), account, [&] { steps << QStringLiteral("removed"); });
    SecretStore::getLater(context.get(), account, [&](std::optional<QString> v) { steps << v.value_or(QStringLiteral("none")); });
    waitFor([&] { return steps.size() == 4; });
    EXPECT_EQ(steps, (QStringList{"set", "v1", "removed", "none"}));

    bool answered = false;
    SecretStore::setLater(context.get(), QStringLiteral("v2"), account, [&](bool) { answered = true; });
    context.reset();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(answered);
    EXPECT_EQ(SecretStore::get(account), QStringLiteral("v2")); // the work itself was done
    SecretStore::remove(account);
}
