/*
 * Draws one notice in three forms, banner, card and sheet, below each other on a single page and
 * saves it as a PNG. The feed bytes come from a file or from the built-in sample, and both go
 * through the notice engine's decoder. The page stacks the three widgets in a column, reports the
 * height that column needs and paints the surface and the sheet's shadow behind them.
 */
#include "tools/NoticePicture.h"

#include "look/Theme.h"
#include "settings/StoredFile.h"
#include "tools/PictureWriter.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/notices/NoticeCard.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/notices/NoticeSheet.h"
#include "kit/Drawing.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv::NoticePicture {

namespace {

// The page of the picture: the chrome's surface, and the sheet's shadow.
class NoticePage : public QWidget {
public:
    NoticePage(const Theme& chrome)
        : m_surface(UI::color(chrome.surface))
    {
    }
    NoticeSheet* sheet = nullptr;

    QSize sizeHint() const override
    {
        // The page has no size hint before its layout is set. Wrapped text makes the height depend
        // on the width, so the height is asked for at the fixed 780 points where the layout
        // supports that.
        const QLayout* l = layout();
        return QSize(780, l->hasHeightForWidth() ? l->heightForWidth(780) : l->sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), m_surface);
        // The page paints the shadow because a child widget cannot paint outside its own
        // rectangle. The radius of 14 matches the one render gives the sheet.
        if (sheet)
            UI::shadow(p, kit::continuousRoundedRect(QRectF(sheet->geometry()), 14), QColor::fromRgbF(0, 0, 0, 0.33f), 10,
                       QPointF(0, 4));
    }

private:
    QColor m_surface;
};

} // namespace

QByteArray sampleFeed()
{
    // Decoded like a feed from a file, so it has to stay valid for the decoder, or a render
    // without a feed file would fail.
    return QByteArrayLiteral(R"({"notices":[{
  "id": "sample-notice",
  "kind": "news",
  "symbol": "chart.bar.xaxis",
  "accent": "#8085F7",
  "title": {"en": "New: App Time", "de": "Neu: App-Zeit"},
  "body": {
    "en": "See which apps you used most in the last 24 hours. Counts only while the widget is on your desktop and stays on this computer.",
    "de": "Sieh, welche Apps du in den letzten 24 Stunden am meisten genutzt hast. Zählt nur, solange das Widget auf dem Schreibtisch liegt, und bleibt auf diesem Computer."
  },
  "actions": [
    {"kind": "addWidget", "value": "appusage"},
    {"kind": "pane", "value": "widget:appusage", "label": {"en": "Look at it", "de": "Ansehen"}}
  ]
}]})");
}

CaptureResult render(const QString& path, const std::optional<QString>& feedPath, bool dark)
{
    QByteArray bytes = sampleFeed();
    if (feedPath) {
        const auto file = StoredFile::read(*feedPath, NoticeEngine::MaxFeedBytes);
        // Only a failed read falls back to the sample. A file that was read but holds no notice
        // replaces it, and the render then fails below.
        if (file.status == StoredFile::ReadStatus::Ok)
            bytes = file.bytes;
    }
    const QList<Notice> notices = NoticeEngine::decode(bytes);
    if (notices.isEmpty())
        return CaptureResult::failed(QStringLiteral("no notice in the feed"));
    const Notice& notice = notices.first();
    const Theme& chrome = dark ? Theme::appChromeDark() : Theme::appChrome();

    NoticePage page(chrome);
    page.setAttribute(Qt::WA_DontShowOnScreen);
    UI::applyChrome(&page, chrome);
    page.setFixedWidth(780);
    auto* column = new QVBoxLayout(&page);
    // The margins leave 780 − 2 × 24 = 732 points for the column; the card is held to 520 of them.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    const auto caption = [&](const char* text) {
        column->addWidget(UI::label(QString::fromLatin1(text), UI::font(10), UI::color(chrome.textSecondary), &page));
    };
    // No service: a capture counts no impression and its buttons do nothing.
    caption("banner");
    column->addWidget(new NoticeBanner(notice, nullptr, chrome, &page));
    caption("about card");
    auto* card = new NoticeCard(notice, nullptr, chrome, &page);
    card->setMaximumWidth(520);
    column->addWidget(card);
    caption("window");
    auto* sheet = new NoticeSheet(notice, nullptr, chrome, {}, &page);
    sheet->setCornerRadius(14);
    column->addWidget(sheet, 0, Qt::AlignLeft);
    // Set before writing, as the shadow is painted only when the page knows its sheet. Its
    // geometry is read at paint time, after the writer has activated the layout.
    page.sheet = sheet;

    QString why;
    if (!PictureWriter::writePNG(&page, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::NoticePicture
