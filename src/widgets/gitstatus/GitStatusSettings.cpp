/*
 * Lets the user pick the repository folder and writes it back through the instance binding. A
 * click runs the current chooser, and a non-empty answer is merged into the instance's settings,
 * handed to the binding's setter and read back by refresh, so the labels show what the binding
 * holds and not what was picked.
 */
#include "widgets/gitstatus/GitStatusSettings.h"

#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "widgets/gitstatus/GitStatusOptions.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>

namespace qv {

namespace {

QString chooseWithDialog(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, QString(), QDir::homePath(), QFileDialog::ShowDirsOnly);
}

// One chooser serves all settings views in the process; it starts as the real dialog.
GitStatusSettings::Chooser& chooser()
{
    static GitStatusSettings::Chooser c = chooseWithDialog;
    return c;
}

QString withTilde(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test, so with home "/home/u" the path "/home/u/code" becomes
    // "~/code" while "/home/u2/code" stays whole.
    if (path.startsWith(home + u'/'))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

} // namespace

void GitStatusSettings::setChooserForTests(Chooser c) { chooser() = c ? std::move(c) : Chooser(chooseWithDialog); }

GitStatusSettings::GitStatusSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_choose = new KitButton(L(QStringLiteral("gitstatus.choose"), QStringLiteral("Choose Folder\u2026")),
                             AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, this);
    m_choose->setObjectName(QStringLiteral("choose"));
    connect(m_choose, &QPushButton::clicked, this, &GitStatusSettings::choose);
    stack->addWidget(new OptionRow(L(QStringLiteral("gitstatus.repository"), QStringLiteral("Repository")), m_choose, chrome, this));
    m_path = optionHint(QString(), chrome, this);
    // A folder name may contain characters that look like markup; plain text keeps the label from
    // interpreting them.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setObjectName(QStringLiteral("path"));
    stack->addWidget(m_path);
    m_hint = optionHint(QString(), chrome, this);
    stack->addWidget(m_hint);
    // Comes last because it writes to both labels.
    refresh();
}

void GitStatusSettings::choose()
{
    const QString folder = chooser()(this);
    // A cancelled dialog, or a binding without a getter or setter, leaves the stored settings as
    // they were.
    if (folder.isEmpty() || !m_instance.get || !m_instance.set)
        return;
    // Read after the dialog has closed, then changed and written back whole, so the instance's
    // other settings survive the choice.
    WidgetInstance current = m_instance.get();
    WidgetSettings settings = current.settings.value_or(WidgetSettings());
    settings.insert(QStringLiteral("repositoryPath"), folder);
    settings.remove(QStringLiteral("repositoryBookmark"));
    current.settings = settings;
    m_instance.set(current);
    m_inaccessible = false;
    refresh();
}

void GitStatusSettings::refresh()
{
    // Without a getter an empty instance stands in.
    const WidgetInstance current = m_instance.get ? m_instance.get() : WidgetInstance();
    const QString path = GitStatusOptions::repositoryPath().stored(&current).value_or(QString());
    m_path->setText(withTilde(path));
    m_path->setVisible(!path.isEmpty());
    m_hint->setText(m_inaccessible ? L(QStringLiteral("gitstatus.accessHint"), QStringLiteral("Choose a readable local working copy again in Settings."))
                                   : L(QStringLiteral("gitstatus.settingsHint"),
                                       QStringLiteral("Reads this folder only. Tracking counts use local Git references.")));
}

} // namespace qv
