#pragma once

#include "look/Theme.h"
#include "ui/notices/UpdateWishService.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace qv {

class NoticeCapsule;

// The About pane's wish form: a wish of 3 to 2,000 characters and an optional
// e-mail address, sent to the maker; a thank-you view after success. Shown
// only when this build names a wishes address (isAvailable).
class UpdateWishCard : public QWidget {
    Q_OBJECT
public:
    enum class SendState { idle, sending, sent, failed };

    static bool isAvailable();
    // The longest wish, in user-perceived characters.
    static constexpr int maxCharacters = 2000;
    // Whether a wish can go: at least 3 characters once trimmed, none under way.
    static bool canSend(const QString& message, SendState state);

    // The service the card sends through; the build's own when none is given.
    explicit UpdateWishCard(const Theme& chrome, UpdateWishService* service = nullptr, QWidget* parent = nullptr);

    SendState state() const { return m_state; }
    QPlainTextEdit* editor() const { return m_editor; }
    QLineEdit* emailField() const { return m_email; }
    QAbstractButton* sendButton() const;
    QString statusText() const;
    // Starts a send, unless canSend says no.
    void send();

private:
    void setState(SendState state, const QString& failure = {});
    void limitMessage();
    void refresh();

    Theme m_chrome;
    QPointer<UpdateWishService> m_service;
    SendState m_state = SendState::idle;
    QString m_failure;
    QStackedWidget* m_pages;
    QPlainTextEdit* m_editor;
    QLineEdit* m_email;
    NoticeCapsule* m_send;
    QLabel* m_status;
};

} // namespace qv
