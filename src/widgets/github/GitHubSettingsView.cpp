/*
 * Builds the settings form for the GitHub tile: a token row, a failure line and a repository
 * field. The two inputs take different routes: the token goes to the shared service and is cleared
 * from the field, while the repository text is written to this widget's own settings. What the
 * form shows about the token comes back from the service, whose signals lead to refresh(). The
 * service may be absent, so each use of it is guarded.
 */
#include "widgets/github/GitHubSettingsView.h"

#include "services/github/GitHubService.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsTokenRow.h"
#include "widgets/github/GitHubOptions.h"
#include "widgets/github/GitHubWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

// Only declares the category; another source file has to define it, or the program does not link.
Q_DECLARE_LOGGING_CATEGORY(lcGitHubTile)

namespace qv {

GitHubSettingsView::GitHubSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    // The provider may be unset, and calling an empty one would fail. Without it m_service stays
    // null and the form still opens.
    if (instance.services.github)
        m_service = instance.services.github();
    const QColor primary = UI::color(chrome.textPrimary);
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(UI::label(L(QStringLiteral("github.token"), QStringLiteral("Access token")), UI::font(11, QFont::DemiBold), primary, this));
    m_tokenRow = new SettingsTokenRow({QStringLiteral("github"), QStringLiteral("github_pat_\u2026"), 11,
                                       L(QStringLiteral("github.token.saved"), QStringLiteral("A token is saved in your keyring."))},
                                      chrome, this);
    // The row creates these controls; the view keeps the pointers to connect them and to switch
    // them on and off.
    m_token = m_tokenRow->field();
    m_save = m_tokenRow->saveButton();
    m_remove = m_tokenRow->removeButton();
    connect(m_token, &QLineEdit::returnPressed, this, &GitHubSettingsView::save);
    connect(m_save, &QPushButton::clicked, this, &GitHubSettingsView::save);
    // Only asks the service to remove the token. The row is not touched here; it follows in
    // refresh() when the service signals.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_service)
            m_service->removeToken();
    });
    stack->addWidget(m_tokenRow);
    // The narrowest token that serves: read-only, no write scope.
    stack->addWidget(optionHint(L(QStringLiteral("github.token.note"),
                                  QStringLiteral("Create a fine-grained token on github.com under Settings \u2192 Developer settings with "
                                                 "read-only access (\"Metadata\", \"Issues\", \"Pull requests\" and \"Actions\"), or a classic "
                                                 "token with only \"notifications\". It is stored in your keyring, never in a layout, a "
                                                 "backup or a shared board.")),
                                chrome, this));
    m_failure = UI::label(QString(), UI::font(10, QFont::Medium), GitHubWidget::amber(), this);
    m_failure->setObjectName(QStringLiteral("github.failure"));
    // The text comes from the service's state, so plain text keeps any markup in it from being
    // interpreted.
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setProperty(OptionStack::hintProperty, true);
    stack->addWidget(m_failure);

    stack->addWidget(UI::label(L(QStringLiteral("github.repo"), QStringLiteral("Repository for the build state")), UI::font(11, QFont::DemiBold), primary, this));
    m_repo = settingsField(chrome, QStringLiteral("owner/name"), this, 11);
    m_repo->setObjectName(QStringLiteral("github.repo"));
    m_repo->setText(bind(m_instance, GitHubOptions::repo()).get());
    // Stored exactly as typed, an empty text too; readers check it.
    connect(m_repo, &QLineEdit::textEdited, this, [this](const QString& text) { bind(m_instance, GitHubOptions::repo()).set(text); });
    stack->addWidget(m_repo);
    stack->addWidget(optionHint(L(QStringLiteral("github.repo.note"), QStringLiteral("Optional. Shows the latest GitHub Actions run, stars and open issues.")),
                                chrome, this));

    if (m_service) {
        connect(m_service, &GitHubService::changed, this, &GitHubSettingsView::refresh);
        connect(m_service, &GitHubService::tokenChanged, this, &GitHubSettingsView::refresh);
    }
    // Sets the first state without waiting for a signal. It has to come last, as it uses the token
    // row and the failure label created above.
    refresh();
}

bool GitHubSettingsView::showsSavedToken() const
{
    return m_tokenRow->showsSaved();
}

// Serves both the Return key and the button. An empty field saves nothing, so it cannot replace a
// stored token with an empty one.
void GitHubSettingsView::save()
{
    if (m_service && !m_token->text().isEmpty())
        m_service->saveToken(m_token->text());
    // The token is never kept in the view.
    m_token->clear();
}

void GitHubSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    report();
}

// The call is queued, so it runs from the event loop after the current changes, when pending
// layout has had a chance to settle. Passing this as the context drops the call if the view is
// destroyed first.
void GitHubSettingsView::report()
{
    // Where the token row's control is, for the live check.
    QMetaObject::invokeMethod(this, [this] {
        // The view may have been hidden since the call was queued, or not shown yet when refresh()
        // ran from the constructor.
        if (!isVisible())
            return;
        // The cast gives both branches a common type; a button pointer and a line edit pointer
        // have none of their own.
        QWidget* control = showsSavedToken() ? static_cast<QWidget*>(m_remove) : m_token;
        const QPoint at = control->mapTo(window(), control->rect().center());
        qCInfo(lcGitHubTile, "GitHub settings show the %s at %d,%d of its window", showsSavedToken() ? "remove button" : "token field", at.x(), at.y());
    }, Qt::QueuedConnection);
}

// Brings the form in line with the service and can run any number of times. Without a service it
// shows no saved token, disables the token field and hides the failure line.
void GitHubSettingsView::refresh()
{
    const bool has = m_service && m_service->hasToken();
    // Compared before showSaved() changes the row; afterwards the two would agree and the new
    // position would not be reported.
    const bool changedRow = m_tokenRow->showsSaved() != has;
    m_tokenRow->showSaved(has);
    if (changedRow)
        report();
    m_save->setEnabled(!m_token->text().isEmpty());
    m_token->setEnabled(m_service != nullptr);
    const bool failed = m_service && m_service->state().kind == GitHubService::State::Kind::failed;
    // The message is read only in the failed state; in other states the label is emptied as well
    // as hidden, so no old failure text stays behind.
    m_failure->setText(failed ? m_service->state().message : QString());
    m_failure->setVisible(failed);
}

} // namespace qv
