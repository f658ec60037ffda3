#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace qv {

// The user's tokens and API keys, kept outside the preferences: one item of
// the desktop's Secret Service (libsecret) per account, under the service
// "io.quorvane.secrets" and told apart by the account text. With
// QVX_NO_KEYCHAIN exactly "1" (read on every call) the Secret Service is never
// touched and secrets live in memory for the life of the process. Without a
// Secret Service nothing is stored anywhere else: `get` answers nothing and
// `set` fails. A secret never reaches a log, a file or the preferences.
//
// The blocking calls talk to the Secret Service over the session bus and may
// wait for the desktop's unlock prompt: call them off the GUI thread, or use
// the `…Later` forms, which run them on the store's own worker (one at a
// time, in the order asked) and answer on the GUI thread, where every context
// lives, unless the context is gone by then.
namespace SecretStore {

// Accounts the program uses.
inline const QString githubAccount = QStringLiteral("github.token");
inline const QString homeAssistantAccount = QStringLiteral("homeassistant.token");
// One API key per payment provider: "revenue." and the provider's id.
QString revenueAccount(const QString& provider);

// The service attribute of every item.
QString serviceName();
// QVX_NO_KEYCHAIN is exactly "1".
bool inMemory();

// The secret of the account; nothing when there is none, the account is
// empty, the Secret Service cannot be reached or refuses, or the stored
// bytes are not valid UTF-8.
std::optional<QString> get(const QString& account);
// Stores the secret, replacing the account's earlier one (never a second
// item). False when the account is empty or nothing could be stored.
bool set(const QString& value, const QString& account);
// Deletes the account's secret; an absent one is no error.
void remove(const QString& account);

void getLater(QObject* context, const QString& account, std::function<void(std::optional<QString>)> done);
void setLater(QObject* context, const QString& value, const QString& account, std::function<void(bool)> done);
void removeLater(QObject* context, const QString& account, std::function<void()> done = {});

} // namespace SecretStore

} // namespace qv
