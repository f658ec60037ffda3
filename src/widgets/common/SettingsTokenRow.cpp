/*
 * Builds the two pages of the token row as a stack: the password field with Save at index 0, then
 * the check, the note and Remove at index 1. The order of the two addWidget calls fixes these
 * indexes, which showsSaved and showSaved rely on. Apart from enabling Save as the text changes,
 * nothing here acts on the user's input: the owner connects to the field and buttons and switches
 * the page itself.
 */
#include "widgets/common/SettingsTokenRow.h"

#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {

namespace {

QHBoxLayout* tokenLine(QWidget* owner)
{
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    return l;
}

} // namespace

SettingsTokenRow::SettingsTokenRow(const Texts& texts, const Theme& chrome, QWidget* parent)
    : QStackedWidget(parent)
{
    auto* entry = new QWidget(this);
    QHBoxLayout* entryLine = tokenLine(entry);
    m_field = settingsField(chrome, texts.placeholder, entry, texts.points);
    m_field->setObjectName(texts.names + QStringLiteral(".token"));
    m_field->setEchoMode(QLineEdit::Password);
    // Stretch 1 gives the field the width that the button leaves.
    entryLine->addWidget(m_field, 1);
    // The button texts keep the keys of the first page that had this row.
    m_save = new KitButton(L(QStringLiteral("github.token.save"), QStringLiteral("Save")), SettingsButtonStyle{false}, chrome, entry);
    m_save->setObjectName(texts.names + QStringLiteral(".save"));
    entryLine->addWidget(m_save);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_save->setEnabled(!m_field->text().isEmpty()); });
    addWidget(entry);

    auto* saved = new QWidget(this);
    QHBoxLayout* savedLine = tokenLine(saved);
    auto* check = new QLabel(saved);
    // The icon is made for an 11-point square and asked for at that same size, so the three
    // numbers change together.
    check->setPixmap(settingsSymbolIcon(QStringLiteral("checkmark.circle.fill"), QColor::fromRgbF(0.2f, 0.78f, 0.35f), 11).pixmap(11, 11));
    savedLine->addWidget(check);
    savedLine->addWidget(optionHint(texts.savedNote, chrome, saved), 1);
    m_remove = new KitButton(L(QStringLiteral("github.token.remove"), QStringLiteral("Remove")), SettingsButtonStyle{false}, chrome, saved);
    m_remove->setObjectName(texts.names + QStringLiteral(".remove"));
    savedLine->addWidget(m_remove);
    addWidget(saved);
}

} // namespace qv
