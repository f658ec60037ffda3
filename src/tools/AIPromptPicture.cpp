#include "tools/AIPromptPicture.h"

#include "look/Theme.h"
#include "tools/PictureWriter.h"
#include "ui/custom/CustomAIPromptSheet.h"

#include <QLayout>
#include <algorithm>

namespace qv::AIPromptPicture {

namespace {

// The sheet at its own width and as tall as its content there: the picture
// writer takes a view's size hint, which for the sheet ignores its width.
class SheetFrame : public QWidget {
public:
    explicit SheetFrame(CustomAIPromptSheet* sheet)
        : m_sheet(sheet)
    {
        sheet->setParent(this);
        const int width = sheet->width();
        QLayout* layout = sheet->layout();
        const int height = layout && layout->hasHeightForWidth() ? layout->heightForWidth(width) : sheet->sizeHint().height();
        m_size = QSize(width, std::max(height, sheet->minimumSizeHint().height()));
        sheet->setGeometry(QRect(QPoint(), m_size));
    }
    QSize sizeHint() const override { return m_size; }

private:
    CustomAIPromptSheet* m_sheet;
    QSize m_size;
};

} // namespace

CaptureResult render(const QString& path, bool dark)
{
    CustomAIPromptSheetModel::Options options;
    options.onImport = [](const CustomWidgetDefinition&) {};
    options.onClose = [] {};
    options.embedded = false;
    options.flat = true;
    auto* sheet = new CustomAIPromptSheet(std::move(options), dark ? Theme::appChromeDark() : Theme::appChrome());
    SheetFrame frame(sheet);
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    QString why;
    if (!PictureWriter::writePNG(&frame, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::AIPromptPicture
