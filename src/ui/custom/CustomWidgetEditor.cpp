#include "CustomWidgetEditor.h"

#include "CustomPageParts.h"
#include "settings/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

CustomWidgetEditor::CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, QWidget* parent)
    : QDialog(parent)
    , m_draft(draft)
{
    setObjectName(QStringLiteral("customWidgetEditor"));
    setWindowTitle(draft.name);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    column->addWidget(CustomPageParts::label(L(QStringLiteral("custom.editor.name"), QStringLiteral("Name")), 12,
                                             QFont::DemiBold, chrome.textSecondary.toQColor(), false, this));
    m_name = new QLineEdit(draft.name, this);
    m_name->setObjectName(QStringLiteral("editorName"));
    column->addWidget(m_name);
    column->addStretch(1);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = new QPushButton(L(QStringLiteral("custom.cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("editorCancel"));
    connect(cancel, &QPushButton::clicked, this, &CustomWidgetEditor::reject);
    footer->addWidget(cancel);
    auto* save = new QPushButton(L(QStringLiteral("custom.save"), QStringLiteral("Save")), this);
    save->setObjectName(QStringLiteral("editorSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &CustomWidgetEditor::save);
    footer->addWidget(save);
    column->addLayout(footer);
}

CustomWidgetDefinition CustomWidgetEditor::draft() const
{
    CustomWidgetDefinition d = m_draft;
    d.name = m_name->text();
    return d;
}

void CustomWidgetEditor::save()
{
    if (m_done)
        return;
    m_done = true;
    if (onSave)
        onSave(draft());
    accept();
}

void CustomWidgetEditor::reject()
{
    if (!m_done) {
        m_done = true;
        if (onCancel)
            onCancel();
    }
    QDialog::reject();
}

} // namespace qv
