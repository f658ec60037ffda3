/*
 * Draws the custom widget editor off screen and writes it as a PNG: render picks a template, makes
 * capture stores, opens an editor on a draft from that template, applies the requested selection
 * and tab, then shows it in a frame and writes the frame. Selection and tab are set on the model
 * before the frame is shown, so the picture has them from the start.
 */
#include "tools/CustomEditorPicture.h"

#include "custom/templates/CustomWidgetTemplates.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/custom/CustomCanvasMath.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/kit/UIStyle.h"

#include <QCoreApplication>
#include <QLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qv::CustomEditorPicture {

namespace {

// The editor laid into a plain page as tall as its content.
class EditorFrame : public QWidget {
public:
    EditorFrame(CustomWidgetEditor* editor, const Theme& chrome) : m_editor(editor)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        UI::applyChrome(this, chrome, true);
        // The frame takes ownership of the editor here, so m_editor stays valid as long as the
        // frame does.
        editor->setParent(this, Qt::Widget);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(editor);
        setFixedWidth(CustomWidgetEditor::sheetWidth);
    }
    QSize sizeHint() const override
    {
        const QLayout* inner = m_editor->layout();
        // The larger of the two heights, so that content whose minimum exceeds its hint is not
        // squeezed.
        const int height = inner ? std::max(inner->sizeHint().height(), inner->minimumSize().height())
                                 : m_editor->sizeHint().height();
        return {CustomWidgetEditor::sheetWidth, height};
    }

private:
    CustomWidgetEditor* m_editor;
};

} // namespace

QString templateFor(const QString& id)
{
    // An unknown id falls back to the first template, so render reports "no template" only when
    // there are none.
    if (CustomWidgetTemplates::find(id))
        return id;
    const auto all = CustomWidgetTemplates::all();
    return all.isEmpty() ? QString() : all.first().id;
}

std::optional<int> canvasSelection(const QString& text, int pathCount)
{
    // Nine digits at most always fit an int, so toInt cannot overflow. With three paths "2" and
    // "+2" select the last one, while "3", "-1" and "2a" select nothing.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const int index = text.toInt();
    if (index < 0 || index >= pathCount)
        return std::nullopt;
    return index;
}

CaptureResult render(const QString& path, const QString& templateID, bool json, bool dark)
{
    const auto chosen = CustomWidgetTemplates::find(templateFor(templateID));
    if (!chosen)
        return CaptureResult::failed(QStringLiteral("no template"));
    QString why;
    auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // Reads fall through to the user's preferences; writes stay in the volatile overlay.
    AppSettings settings(Preferences::standard(), {});
    // The host carries plain pointers to the settings and stores. These are declared before the
    // frame, so the frame and its editor are destroyed first.
    CustomWidgetEditor::Host host;
    host.settings = &settings;
    host.theme = stores->theme.get();
    host.ticker = stores->clock.get();
    host.dark = dark;
    host.sample = true;
    const Theme& chrome = dark ? Theme::appChromeDark() : Theme::appChrome();
    const CustomWidgetDefinition draft = chosen->make();
    auto* editor = new CustomWidgetEditor(draft, chrome, host);
    const QList<QList<int>> paths = CustomCanvasMath::paths(draft.rows);
    if (const auto index = canvasSelection(qEnvironmentVariable("QVX_CANVAS_SELECT"), int(paths.size())))
        editor->model().setCanvasSelection(paths.at(*index));
    if (json)
        editor->model().switchTo(CustomWidgetEditorModel::Tab::json);
    EditorFrame frame(editor, chrome);
    // Shown off screen, as the sheet is: the parts the editor adds once it shows
    // (row cards, the check's lines, the footer's Save) are laid out and drawn.
    frame.show();
    // Handling one turn's events can post new ones, such as layout requests, so several turns run
    // before the picture is taken.
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
    if (!PictureWriter::writePNG(&frame, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::CustomEditorPicture
