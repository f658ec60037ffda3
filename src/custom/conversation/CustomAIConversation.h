#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <variant>

namespace qv {

// Why a conversation gave no answer.
struct CustomAIConversationError {
    QString message;
    // The model gave no whole answer in the turn's time: a build asks no more.
    bool timedOut = false;
};

// A conversation with the local language model: one user turn in, the
// model's answer text (or why there is none) out. The builder implements it
// against the model server; tests script it.
class CustomAIConversation {
public:
    using Reply = std::variant<QString, CustomAIConversationError>;
    virtual ~CustomAIConversation() = default;
    virtual QCoro::Task<Reply> reply(QString to) = 0;
    // Ends the turn in flight (its request closed) and refuses later ones.
    virtual void stop() {}
};

} // namespace qv
