// The editor's JSON column: the widget as its file, editable, with Apply and Copy.
#include "CustomWidgetEditor.h"

#include "CustomEditorParts.h"
#include "CustomPageParts.h"
#include "platform/PasteboardSource.h"
#include "settings/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcCustomEditorView)

namespace qv {

// The same red as bad() in the preview column; change both to keep one error colour.
QColor CustomWidgetEditor::errorColor()
{
    static const QColor red = QColor::fromRgbF(0.92f, 0.35f, 0.33f, 1.0f);
    return red;
}

// Returned without a parent, so the caller must place it in a layout or own it. Typing goes to the
// model through setJsonText, Apply calls applyJSON, and the function added to m_syncs carries the
// model's text and errors back to the widgets.
QWidget* CustomWidgetEditor::makeJsonColumn()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    col->addWidget(CustomPageParts::label(
        L(QStringLiteral("custom.json.hint"),
          QStringLiteral("This is the file. Editing it here is the same as editing the fields, and it is exactly what an export contains.")),
        10.5, QFont::Normal, m_chrome.textSecondary.toQColor(), true, w));
    m_json = new QPlainTextEdit(w);
    m_json->setObjectName(QStringLiteral("editorJSON"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(11);
    m_json->setFont(mono);
    m_json->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_json->setFrameShape(QFrame::NoFrame);
    // Left unfilled so that the plate TextFrame paints behind the editor shows through.
    m_json->viewport()->setAutoFillBackground(false);
    auto* frame = new CustomEditorParts::TextFrame(m_json, m_chrome, w);
    connect(m_json, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged as typing does. Without this flag, text just written from
        // the model would go straight back to it as if the user had typed it.
        if (!m_syncing)
            m_model->setJsonText(m_json->toPlainText());
    });
    col->addWidget(frame, 1);
    auto* apply = new CustomEditorParts::TextButton(QString(), L(QStringLiteral("custom.json.apply"), QStringLiteral("Apply")), 11.5,
                                                    QFont::DemiBold, m_chrome.accent.toQColor(), w);
    apply->setObjectName(QStringLiteral("editorJSONApply"));
    connect(apply, &QAbstractButton::clicked, this, [this] { m_model->applyJSON(); });
    auto* error = CustomPageParts::label(QString(), 10.5, QFont::Normal, errorColor(), true, w);
    error->setObjectName(QStringLiteral("editorJSONError"));
    auto* copy = new CustomEditorParts::TextButton(QString(), L(QStringLiteral("custom.json.copy"), QStringLiteral("Copy")), 11,
                                                   QFont::Normal, m_chrome.textSecondary.toQColor(), w);
    copy->setObjectName(QStringLiteral("editorJSONCopy"));
    // The text as it stands: its header values are masked, so no secret reaches the clipboard.
    connect(copy, &QAbstractButton::clicked, this, [this] { pasteboard().writeText(m_model->jsonText()); });
    auto* buttons = new QWidget(w);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(apply);
    row->addWidget(error, 1);
    row->addWidget(copy);
    col->addWidget(buttons);
    auto* detail = CustomPageParts::label(QString(), 10, QFont::Normal, errorColor(), true, w);
    detail->setObjectName(QStringLiteral("editorJSONDetail"));
    detail->hide();
    col->addWidget(detail);
    // The text written afresh from the draft (entering the tab, a repair, a
    // paste) always replaces what is shown, also where the focus fell into the
    // editor as the design cards were hidden; typing only reaches the model.
    auto shownRevision = std::make_shared<int>(-1);
    // shownRevision lives in the closure and so lasts from one sync to the next. A revision made
    // while another tab is open stays unmatched until the JSON tab is current: with 3 shown and
    // the model at 4, the first sync on this tab writes the text and stores 4, and later ones
    // leave the editor alone.
    m_syncs << [this, error, detail, frame, shownRevision] {
        if (m_model->tab() == CustomWidgetEditorModel::Tab::json && *shownRevision != m_model->jsonRevision()) {
            *shownRevision = m_model->jsonRevision();
            // Equal text is left untouched, because setPlainText would reset the cursor and the
            // undo history.
            if (m_json->toPlainText() != m_model->jsonText()) {
                m_syncing = true;
                m_json->setPlainText(m_model->jsonText());
                m_syncing = false;
            }
        }
        const bool failed = m_model->jsonError().has_value();
        const QString shown = m_model->jsonError().value_or(QString());
        const QString why = m_model->jsonDetail().value_or(QString());
        // Compared with the labels themselves, so an error is logged once when it appears or
        // changes and not again on every sync.
        if (error->text() != shown || detail->text() != why) {
            error->setText(shown);
            detail->setText(why);
            if (failed)
                qCInfo(lcCustomEditorView, "custom editor JSON error: %s%s%s", qPrintable(shown), why.isEmpty() ? "" : " | ",
                       qPrintable(why));
        }
        // Whether there is an error is decided by the optional, not by its text. The detail line
        // also needs text of its own, otherwise an empty row would take up space.
        error->setVisible(failed);
        detail->setVisible(failed && !why.isEmpty());
        // An empty optional gives the frame its separator border back.
        frame->setError(failed ? std::optional<QColor>(errorColor()) : std::nullopt);
    };
    return w;
}

} // namespace qv
