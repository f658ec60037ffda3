#include "widgets/github/GitHubSettingsView.h"

#include "services/github/GitHubService.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/github/GitHubOptions.h"
#include "widgets/github/GitHubWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStackedWidget>

Q_DECLARE_LOGGING_CATEGORY(lcGitHubTile)

namespace qv {

namespace githubsettings {

QHBoxLayout* line(QWidget* owner, int spacing)
{
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

} // namespace githubsettings

GitHubSettingsView::GitHubSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    using namespace githubsettings;
    if (instance.services.github)
        m_service = instance.services.github();
    const QColor primary = UI::color(chrome.textPrimary);
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(UI::label(L(QStringLiteral("github.token"), QStringLiteral("Access token")), UI::font(11, QFont::DemiBold), primary, this));
    m_tokenRow = new QStackedWidget(this);
    auto* entry = new QWidget(m_tokenRow);
    QHBoxLayout* entryLine = line(entry, 6);
    m_token = settingsField(chrome, QStringLiteral("github_pat_\u2026"), entry, 11);
    m_token->setObjectName(QStringLiteral("github.token"));
    m_token->setEchoMode(QLineEdit::Password);
    entryLine->addWidget(m_token, 1);
    m_save = new KitButton(L(QStringLiteral("github.token.save"), QStringLiteral("Save")), SettingsButtonStyle{false}, chrome, entry);
    m_save->setObjectName(QStringLiteral("github.save"));
    entryLine->addWidget(m_save);
    connect(m_token, &QLineEdit::textChanged, this, [this] { m_save->setEnabled(!m_token->text().isEmpty()); });
    connect(m_token, &QLineEdit::returnPressed, this, &GitHubSettingsView::save);
    connect(m_save, &QPushButton::clicked, this, &GitHubSettingsView::save);
    m_tokenRow->addWidget(entry);
    auto* saved = new QWidget(m_tokenRow);
    QHBoxLayout* savedLine = line(saved, 6);
    auto* check = new QLabel(saved);
    check->setPixmap(settingsSymbolIcon(QStringLiteral("checkmark.circle.fill"), QColor::fromRgbF(0.2f, 0.78f, 0.35f), 11).pixmap(11, 11));
    savedLine->addWidget(check);
    savedLine->addWidget(optionHint(L(QStringLiteral("github.token.saved"), QStringLiteral("A token is saved in your keyring.")), chrome, saved), 1);
    m_remove = new KitButton(L(QStringLiteral("github.token.remove"), QStringLiteral("Remove")), SettingsButtonStyle{false}, chrome, saved);
    m_remove->setObjectName(QStringLiteral("github.remove"));
    savedLine->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_service)
            m_service->removeToken();
    });
    m_tokenRow->addWidget(saved);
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
    refresh();
}

bool GitHubSettingsView::showsSavedToken() const
{
    return m_tokenRow->currentIndex() == 1;
}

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

void GitHubSettingsView::report()
{
    // Where the token row's control is, for the live check.
    QMetaObject::invokeMethod(this, [this] {
        if (!isVisible())
            return;
        QWidget* control = showsSavedToken() ? static_cast<QWidget*>(m_remove) : m_token;
        const QPoint at = control->mapTo(window(), control->rect().center());
        qCInfo(lcGitHubTile, "GitHub settings show the %s at %d,%d of its window", showsSavedToken() ? "remove button" : "token field", at.x(), at.y());
    }, Qt::QueuedConnection);
}

void GitHubSettingsView::refresh()
{
    const bool has = m_service && m_service->hasToken();
    const bool changedRow = m_tokenRow->currentIndex() != (has ? 1 : 0);
    m_tokenRow->setCurrentIndex(has ? 1 : 0);
    if (changedRow)
        report();
    m_save->setEnabled(!m_token->text().isEmpty());
    m_token->setEnabled(m_service != nullptr);
    const bool failed = m_service && m_service->state().kind == GitHubService::State::Kind::failed;
    m_failure->setText(failed ? m_service->state().message : QString());
    m_failure->setVisible(failed);
}

} // namespace qv
