/*
 * Shows a form for a wish, hands the text to an UpdateWishService and shows the outcome. One
 * SendState drives the view: setState() stores it and refresh() derives the page, the button and
 * the status line from it. Edits pass through limitMessage(), which cuts the text and then
 * refreshes too. A send goes from idle to sending, then to sent or failed, and "Write another"
 * leads back to idle.
 */
#include "ui/notices/UpdateWishCard.h"

#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

const QColor kWishAccent = QColor::fromRgbF(0.98f, 0.72f, 0.2f);

// Used both for counting and for sending, so the text that passes the length check is the text
// that goes out.
QString trimmedWish(const QString& text) { return text.trimmed(); }

} // namespace

bool UpdateWishCard::isAvailable() { return UpdateWishService::configuredEndpoint().has_value(); }

// Blank space at the ends does not count: "  ab " trims to 2 characters and is refused, "abc" has
// 3 and may go. Only `sending` blocks, so after a failure the same text can be sent again.
bool UpdateWishCard::canSend(const QString& message, SendState state)
{
    return state != SendState::sending && Graphemes::count(trimmedWish(message)) >= 3;
}

// A service passed in stays its owner's, and the card only watches it through a QPointer. One made
// here is a child of the card and is deleted with it.
UpdateWishCard::UpdateWishCard(const Theme& chrome, UpdateWishService* service, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
    , m_service(service ? service : new UpdateWishService(UpdateWishService::standardSetup(), this))
{
    UI::followChrome(this, m_chrome);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ConfigCard(L(QStringLiteral("wish.title"), QStringLiteral("Wishes for updates")),
                                QStringLiteral("lightbulb.fill"), kWishAccent, chrome, this);
    outer->addWidget(card);
    m_pages = new QStackedWidget(card);

    // The form.
    auto* form = new QWidget(m_pages);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(UI::label(L(QStringLiteral("wish.intro"),
                                  QStringLiteral("What should Quorvane do next? A widget you are missing, a size, a "
                                                 "setting: write it here. I read every wish.")),
                                UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), form, true));
    m_editor = new QPlainTextEdit(form);
    m_editor->setObjectName(QStringLiteral("wishEditor"));
    m_editor->setFont(UI::font(12));
    m_editor->setFixedHeight(86);
    m_editor->setPlaceholderText(L(QStringLiteral("wish.placeholder"), QStringLiteral("e.g. a week view for the Calendar widget")));
    // Tab moves on to the e-mail field instead of typing a tab into the wish.
    m_editor->setTabChangesFocus(true);
    const QColor ink = UI::color(chrome.textPrimary);
    // Tints the field with the text colour, so it shows on light and dark chrome alike. Alpha runs
    // to 255 here: 13 is about 5 % for the ground and 26 about 10 % for the border. Each arg()
    // fills both places of its number.
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(%1,%2,%3,13); border: 1px solid rgba(%1,%2,%3,26);"
                                           " border-radius: 8px; padding: 4px; }")
                                .arg(ink.red()).arg(ink.green()).arg(ink.blue()));
    // Connected before the first refresh(), but no text is set until the constructor is done, so
    // limitMessage() does not meet a half-built card.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &UpdateWishCard::limitMessage);
    column->addWidget(m_editor);
    m_email = new QLineEdit(form);
    m_email->setObjectName(QStringLiteral("wishEmail"));
    m_email->setFont(UI::font(12));
    m_email->setPlaceholderText(L(QStringLiteral("wish.email"), QStringLiteral("E-mail (optional, only if you'd like an answer)")));
    column->addWidget(m_email);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_send = new NoticeCapsule(L(QStringLiteral("wish.send"), QStringLiteral("Send wish")), NoticeCapsule::Look::filled,
                               kWishAccent, UI::font(12.5, QFont::DemiBold), form);
    m_send->setLabelColor(QColor::fromRgbF(0, 0, 0, 0.85f));
    m_send->setSymbol(QStringLiteral("paperplane.fill"));
    connect(m_send, &QAbstractButton::clicked, this, &UpdateWishCard::send);
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    // Starts empty; the refresh() at the end of the constructor writes the note.
    m_status = UI::label(QString(), UI::font(10.5), UI::withAlpha(UI::color(chrome.textSecondary), 0.8), form, true);
    row->addWidget(m_status, 1);
    column->addLayout(row);
    // The order of the two addWidget calls matters: refresh() picks the form as index 0 and the
    // thanks as index 1.
    m_pages->addWidget(form);

    // The thank-you view.
    auto* thanks = new QWidget(m_pages);
    auto* line = new QHBoxLayout(thanks);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(noticeSymbol(QStringLiteral("checkmark.circle.fill"), QColor::fromRgbF(0.3f, 0.78f, 0.45f), QSize(24, 24), 20,
                                 thanks),
                    0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(UI::label(L(QStringLiteral("wish.thanks"), QStringLiteral("Thank you. Your wish has arrived.")),
                               UI::font(12.5, QFont::DemiBold), UI::ink(chrome, &Theme::textPrimary), thanks, true));
    words->addWidget(UI::label(L(QStringLiteral("wish.thanks.sub"), QStringLiteral("Got another idea? You can send as many as you like.")),
                               UI::font(11), UI::ink(chrome, &Theme::textSecondary), thanks, true));
    auto* another = new NoticeCapsule(L(QStringLiteral("wish.another"), QStringLiteral("Write another")),
                                      NoticeCapsule::Look::link, UI::color(chrome.accent), UI::font(11.5, QFont::Medium), thanks);
    // Clearing the editor runs limitMessage() while the state is still `sent`, so the thanks page
    // stays until setState() brings back the empty form. The e-mail address is kept for the next
    // wish.
    connect(another, &QAbstractButton::clicked, this, [this] {
        m_editor->clear();
        setState(SendState::idle);
    });
    words->addWidget(another, 0, Qt::AlignLeft);
    line->addLayout(words, 1);
    m_pages->addWidget(thanks);

    card->addContent(m_pages);
    // Must come last, as refresh() touches the pages, the editor, the send button and the status
    // label.
    refresh();
}

QAbstractButton* UpdateWishCard::sendButton() const { return m_send; }

QString UpdateWishCard::statusText() const { return m_status->text(); }

void UpdateWishCard::limitMessage()
{
    const QString text = m_editor->toPlainText();
    // Pasting 30 characters into a full wish makes 2,030, and the first 2,000 are kept. The cut is
    // made at the end of the text, even when the paste went into the middle.
    if (Graphemes::count(text) > maxCharacters) {
        const QString kept = Graphemes::prefix(text, maxCharacters);
        // Without the block, setPlainText() would emit textChanged and call this method again from
        // within. The block ends with this scope, and the refresh() below does the work of the
        // muted signal.
        QSignalBlocker block(m_editor);
        m_editor->setPlainText(kept);
        // setPlainText() puts the cursor at the start, so it is moved back to where typing goes
        // on.
        m_editor->moveCursor(QTextCursor::End);
    }
    refresh();
}

void UpdateWishCard::send()
{
    const QString message = m_editor->toPlainText();
    // Checked again because send() is public and can be called without the button. It also stops
    // quietly when a service passed in has since been deleted.
    if (!canSend(message, m_state) || !m_service)
        return;
    // Set before the service is called: if the answer came back within the call, setting it
    // afterwards would overwrite the result and leave the card busy.
    setState(SendState::sending);
    const QString email = m_email->text().trimmed();
    // The answer may arrive after the card is gone, so the callback holds a guarded pointer and
    // not `this`.
    QPointer<UpdateWishCard> self(this);
    // An e-mail field that is empty or only blanks is passed as no address, not as an empty
    // string.
    m_service->send(trimmedWish(message), email.isEmpty() ? std::nullopt : std::optional<QString>(email),
                    [self](std::optional<UpdateWishService::Failure> failure) {
                        if (!self)
                            return;
                        if (failure)
                            self->setState(SendState::failed, UpdateWishService::message(*failure));
                        else
                            self->setState(SendState::sent);
                    });
}

void UpdateWishCard::setState(SendState state, const QString& failure)
{
    m_state = state;
    // `failure` is empty by default, so each move to another state also drops the old error text.
    m_failure = failure;
    refresh();
}

void UpdateWishCard::refresh()
{
    // A failed send stays on the form with the text still in place, ready for another try.
    m_pages->setCurrentIndex(m_state == SendState::sent ? 1 : 0);
    m_send->setEnabled(canSend(m_editor->toPlainText(), m_state));
    m_send->setBusy(m_state == SendState::sending);
    // Both branches set text, colour and font, so nothing of the error look is left when the note
    // returns. The error stays through further edits, since only setState() leaves `failed`.
    if (m_state == SendState::failed) {
        m_status->setText(m_failure);
        QPalette p = m_status->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgbF(0.95f, 0.45f, 0.35f));
        m_status->setPalette(p);
        m_status->setFont(UI::font(11));
    } else {
        m_status->setText(L(QStringLiteral("wish.note"),
                            QStringLiteral("Sends your text, the app version and edition, and your interface language and "
                                           "region (and your e-mail, when you give one). Nothing else.")));
        QPalette p = m_status->palette();
        p.setColor(QPalette::WindowText, UI::withAlpha(UI::color(m_chrome.textSecondary), 0.8));
        m_status->setPalette(p);
        m_status->setFont(UI::font(10.5));
    }
}

} // namespace qv
