/*
 * Builds the settings page of one photos instance and keeps its rows in step with the stored
 * options. Selectors and toggles are bound to the instance directly, while the folder goes through
 * chooseFolder(), which stores a path and then calls refreshCount(). The listing runs on the
 * album's thread pool and its result returns through the application's event queue, where a
 * request number and the folder decide whether it still counts. updateFolderLine() and
 * updateCaptionRows() read the stored options again and show or hide rows to match.
 */
#include "widgets/photos/PhotosSettingsView.h"

#include "kit/IsolatedText.h"

#include "services/photos/PhotoAlbum.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/photos/PhotosOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QThreadPool>
#include <QVBoxLayout>

namespace qv {

namespace {

// One slot for the whole program, shared by every settings view. An empty function means the real
// dialog is used.
PhotosSettingsView::FolderChooser& chooserSlot()
{
    static PhotosSettingsView::FolderChooser chooser;
    return chooser;
}

// Blocks in a nested event loop until the dialog closes. Cancelling and accepting with nothing
// selected both give none, so the caller has one case to handle.
std::optional<QString> askForFolder(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, L(QStringLiteral("photos.state.unset"), QStringLiteral("Choose a folder of photos")), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, L(QStringLiteral("common.choose"), QStringLiteral("Choose")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// One line of a name that may be long: cut in the middle to the width it gets.
class MiddleCutLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A folder's name is outside text: isolated, in stored order.
    void setFullText(const QString& text)
    {
        // The uncut name is kept, because refit() always cuts from it; cutting the shown text
        // again would never bring characters back when the label widens.
        m_full = kit::isolatedName(text);
        setToolTip(text.toHtmlEscaped());
        refit();
    }
    // A narrow minimum lets the layout squeeze the label. QLabel's own minimum follows its text,
    // so a long name would hold the whole row wide.
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        // Measured on the uncut name, not on the text shown. Otherwise a label once cut would ask
        // only for its cut width and not grow back.
        return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    // Runs inside resizeEvent(), which is fine because the width hints do not depend on the shown
    // text, so setting it cannot start a loop of resizes. A width of 0 is taken as 1.
    void refit() { setText(kit::isolatedName(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(width(), 1)))); }
    QString m_full;
};

// A switch with its title beside it, as the photos settings set them out.
QWidget* switchRow(const QString& title, SettingsToggle* toggle, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QFont font = UI::font(12);
    font.setWeight(QFont::Medium);
    layout->addWidget(UI::label(title, font, UI::color(chrome.textPrimary), row, false));
    layout->addStretch(1);
    // The toggle arrives as a child of the view and moves into the row, so that it is placed,
    // hidden and deleted with it.
    toggle->setParent(row);
    layout->addWidget(toggle);
    return row;
}

// Both functions capture the binding by value, as the constructor passes a temporary that is gone
// once the toggle is built.
Binding<bool> onOff(const SettingsBinding& key)
{
    // Only the exact "on" reads as on; a switch stores "on" or "off".
    return {[key] { return key.get() == QLatin1String("on"); },
            [key](const bool& v) { key.set(v ? QStringLiteral("on") : QStringLiteral("off")); }};
}

} // namespace

// Applies to every view from its next chooseFolder() on, including views already open.
void PhotosSettingsView::setFolderChooser(FolderChooser chooser) { chooserSlot() = std::move(chooser); }

// Rows appear in the order they are added to the stack. No counting starts here: showEvent() does
// that, so a page that is built but not shown never lists a folder.
PhotosSettingsView::PhotosSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("photosSettings"));
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(UI::label(L(QStringLiteral("photos.folder"), QStringLiteral("Folder")), UI::Text::row(),
                               UI::color(chrome.textPrimary), this, false));
    m_noFolder = optionHint(L(QStringLiteral("photos.noFolder"), QStringLiteral("No folder chosen yet. Pick a folder of images to show.")),
                            chrome, this);
    // A line of its own, not a hint: it sits a row's gap under the title.
    m_noFolder->setProperty(OptionStack::hintProperty, false);
    stack->addWidget(m_noFolder);

    m_folderLine = new QWidget(this);
    m_folderLine->setObjectName(QStringLiteral("folderLine"));
    auto* line = new QHBoxLayout(m_folderLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* folderMark = new QLabel(m_folderLine);
    folderMark->setObjectName(QStringLiteral("folderMark"));
    const int markSide = settingsSymbol3DSide(13);
    folderMark->setFixedSize(markSide, markSide);
    folderMark->setPixmap(settingsSymbol3DPixmap(QStringLiteral("folder.fill"), chrome.accent.toQColor(), 13, markSide));
    line->addWidget(folderMark, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    QFont nameFont = UI::font(11);
    nameFont.setWeight(QFont::DemiBold);
    auto* name = new MiddleCutLabel(m_folderLine);
    // Without this QLabel guesses the format, and a folder name that looks like markup would be
    // rendered instead of shown.
    name->setTextFormat(Qt::PlainText);
    name->setFont(nameFont);
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, UI::color(chrome.textPrimary));
    name->setPalette(pal);
    // Stored as a plain QLabel, but updateFolderLine() casts it back with static_cast, so this
    // must remain a MiddleCutLabel.
    m_name = name;
    texts->addWidget(m_name);
    m_countText = optionHint(QString(), chrome, m_folderLine);
    texts->addWidget(m_countText);
    line->addLayout(texts, 1);
    stack->addWidget(m_folderLine);

    // Made without a text; updateFolderLine() sets it, as the wording depends on whether a folder
    // is chosen.
    m_button = new KitButton(QString(), AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, this);
    m_button->setObjectName(QStringLiteral("chooseFolder"));
    connect(m_button, &QPushButton::clicked, this, [this] { chooseFolder(); });
    auto* buttonRow = new QWidget(this);
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(m_button);
    buttonLayout->addStretch(1);
    stack->addWidget(buttonRow);

    const WidgetOption& fit = PhotosOptions::fit();
    m_fit = optionSelector(fit, instance, chrome, this);
    stack->addWidget(new OptionRow(L(fit.labelKey, fit.label), m_fit, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("photos.fitNote"),
                                  QStringLiteral("Fill crops to the frame. Fit shows the whole photo over a soft blur.")),
                                chrome, this));

    const WidgetOption& interval = PhotosOptions::interval();
    m_interval = optionSelector(interval, instance, chrome, this);
    stack->addWidget(new OptionRow(L(interval.labelKey, interval.label), m_interval, chrome, this));

    m_shuffle = new SettingsToggle(onOff(bind(instance, PhotosOptions::shuffle())), L(QStringLiteral("photos.shuffle"), QStringLiteral("Shuffle")),
                                   chrome.accent.toQColor(), chrome, this);
    m_shuffle->setObjectName(QStringLiteral("shuffle"));
    stack->addWidget(switchRow(L(QStringLiteral("photos.shuffle"), QStringLiteral("Shuffle")), m_shuffle, chrome, this));

    const QString captionTitle = L(QStringLiteral("photos.showCaption"), QStringLiteral("Show caption"));
    m_caption = new SettingsToggle(onOff(bind(instance, PhotosOptions::caption())), captionTitle, chrome.accent.toQColor(),
                                   chrome, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    stack->addWidget(switchRow(captionTitle, m_caption, chrome, this));
    // updateCaptionRows() reads the stored option and not the toggle's state, so the toggle has to
    // have written its value before this slot runs.
    connect(m_caption, &QAbstractButton::clicked, this, [this] { updateCaptionRows(); });

    m_mode = optionSelector(PhotosOptions::captionMode(), instance, chrome, this);
    // The selector needs a row of its own: updateCaptionRows() hides its parent widget, and were
    // that parent the view itself, the whole page would vanish.
    auto* modeRow = new QWidget(this);
    auto* modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    m_mode->setParent(modeRow);
    modeLayout->addWidget(m_mode);
    modeLayout->addStretch(1);
    modeRow->setObjectName(QStringLiteral("captionModeRow"));
    stack->addWidget(modeRow);
    m_modeHint = optionHint(L(QStringLiteral("photos.captionNote"), QStringLiteral("Shown on the larger sizes, over a gradient at the bottom.")),
                            chrome, this);
    stack->addWidget(m_modeHint);

    // Both read widgets made above, so they come last, once every pointer is set.
    updateFolderLine();
    updateCaptionRows();
}

// Read from the instance on each call and never cached, so a folder changed elsewhere is seen at
// once.
QString PhotosSettingsView::folderPath() const
{
    const WidgetInstance instance = m_instance.get();
    return PhotosOptions::folder().text(&instance);
}

QString PhotosSettingsView::folderName() const
{
    const QString path = folderPath();
    if (path.isEmpty())
        return {};
    // cleanPath() drops a trailing slash, after which fileName() would be empty:
    // "/home/me/Pictures/" gives "Pictures". The root "/" still has no last component, so the path
    // itself is returned.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

// An unset count reads as counting, even when no folder is chosen; updateFolderLine() hides the
// line in that case.
QString PhotosSettingsView::countLabel() const
{
    if (!m_count)
        return L(QStringLiteral("photos.counting"), QStringLiteral("Counting…"));
    if (*m_count == 0)
        return L(QStringLiteral("photos.count.none"), QStringLiteral("No images found"));
    if (*m_count == 1)
        return L(QStringLiteral("photos.count.one"), QStringLiteral("1 image"));
    return L(QStringLiteral("photos.count.many"), QStringLiteral("%d images"), *m_count);
}

// Counts again on each show, so pictures added or removed while the page was hidden are taken in.
void PhotosSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshCount();
}

void PhotosSettingsView::refreshCount()
{
    const QString folder = folderPath();
    // Raised before the check for an empty folder, so that clearing the folder also outdates a
    // count still running. The number is needed besides the path: two counts of the same folder
    // agree on the path, and only the number tells the older one apart.
    const quint64 request = ++m_countRequest;
    m_count.reset();
    m_counting = !folder.isEmpty();
    updateFolderLine();
    if (folder.isEmpty())
        return;
    // Listed off the main thread: a slow or huge folder never holds the window.
    QPointer<PhotosSettingsView> guard(this);
    // The view may be deleted while the listing runs, so the worker only carries the guard along
    // and leaves testing it to the main thread. Priority 1 puts the count ahead of waiting work of
    // the default priority 0.
    PhotoAlbum::pool().start(
        [guard, folder, request] {
            const int count = int(PhotoAlbum::imageFiles(folder).size());
            // Posted to the application and not to the view, which may be gone by now. With no
            // application left, the result is dropped.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [guard, folder, request, count] {
                        // Only the newest count, and only for the folder still chosen.
                        if (!guard || guard->m_countRequest != request || guard->folderPath() != folder)
                            return;
                        guard->m_count = count;
                        guard->m_counting = false;
                        guard->updateFolderLine();
                    },
                    Qt::QueuedConnection);
        },
        1);
}

// A cancelled or empty choice leaves the stored folder and the count as they were.
void PhotosSettingsView::chooseFolder()
{
    const QString start = folderPath();
    const FolderChooser& chooser = chooserSlot();
    const std::optional<QString> chosen = chooser ? chooser(this, start) : askForFolder(window(), start);
    if (!chosen || chosen->isEmpty())
        return;
    // A relative choice is resolved against the current directory and dots are removed, so
    // "/a/b/../c" is stored as "/a/c".
    const QString path = QDir::cleanPath(QDir(*chosen).absolutePath());
    // Must come before refreshCount(), which reads the folder back from the instance.
    bind(m_instance, PhotosOptions::folder()).set(path);
    refreshCount();
}

void PhotosSettingsView::updateFolderLine()
{
    const bool none = folderPath().isEmpty();
    m_noFolder->setVisible(none);
    m_folderLine->setVisible(!none);
    static_cast<MiddleCutLabel*>(m_name)->setFullText(folderName());
    m_countText->setText(countLabel());
    m_button->setText(none ? L(QStringLiteral("photos.chooseFolder"), QStringLiteral("Choose Folder…"))
                           : L(QStringLiteral("photos.changeFolder"), QStringLiteral("Change Folder…")));
    m_button->updateGeometry();
}

void PhotosSettingsView::updateCaptionRows()
{
    const WidgetInstance instance = m_instance.get();
    const bool shown = PhotosOptions::caption().is(&instance, QStringLiteral("on"));
    m_mode->parentWidget()->setVisible(shown);
    m_modeHint->setVisible(shown);
    // Refreshed as it reappears, so that it shows the mode stored now and not the one from before
    // it was hidden.
    if (shown)
        m_mode->refresh();
}

} // namespace qv
