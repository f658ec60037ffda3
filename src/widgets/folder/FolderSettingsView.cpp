/*
 * Builds a settings panel with two sections, one for pinned folders and one for a single watched
 * folder, and shows whichever the stored mode calls for. The click handlers follow one path: read
 * the settings through the binding, change one key with put(), then let refresh() bring the
 * widgets into line with what is stored. The widgets hold no settled state of their own, so a
 * handler that skipped refresh() would leave the panel showing old values. Both sections have to
 * exist before the first refresh(), which uses the pointers they fill in.
 */
#include "widgets/folder/FolderSettingsView.h"

#include "kit/IsolatedText.h"

#include "services/files/FolderWatcher.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/FileChoosers.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/folder/FolderOptions.h"
#include "widgets/folder/FolderWidget.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// The home folder shortened to "~".
QString tilde(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test so that a sibling folder is not taken for the home folder.
    // With "/home/u" as home, "/home/u/Docs" becomes "~/Docs", while "/home/u2" stays as it is.
    // The cut leaves the slash in place.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// A rounded plate behind a pinned row or a chip.
class Plate : public QWidget {
public:
    Plate(QColor fill, double radius, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the fill.
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_fill;
    double m_radius;
};

QLabel* heading(const QString& text, const Theme& chrome, QWidget* parent)
{
    return UI::label(text, UI::font(12, QFont::DemiBold), UI::color(chrome.textPrimary), parent);
}

QLabel* pathLabel(const QString& text, const Theme& chrome, QWidget* parent)
{
    // Created empty because the text is cut with the label's own font metrics, which exist only
    // once the label has its font.
    QLabel* l = UI::label(QString(), UI::font(11), UI::color(chrome.textPrimary), parent);
    // Left to guess, a label would read a folder name such as "<b>" as markup.
    l->setTextFormat(Qt::PlainText);
    // The label's wish for width is ignored, so a long path cannot widen the panel. The row's
    // layout has to give it room through a stretch factor.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Cut at the head: the end of a path tells folders apart. Isolated, a
    // path shows its characters in the order they are stored.
    const QString shown = kit::isolatedName(text);
    // The cut is made at the head of the text that was already isolated, so the shortened result
    // is isolated once more. The limit of 260 is fixed and does not follow the label's real width.
    l->setText(kit::isolatedName(l->fontMetrics().elidedText(shown, Qt::ElideLeft, 260)));
    // A tooltip decides for itself whether its text is markup, so a "<" in a path is escaped. It
    // holds the uncut text.
    l->setToolTip(shown.toHtmlEscaped());
    return l;
}

QPushButton* plainButton(const QString& text, const QColor& color, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(UI::font(11, QFont::DemiBold));
    // name() gives the colour as #rrggbb, so any transparency in the colour passed in is lost
    // here.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 2px 4px; }").arg(color.name()));
    return b;
}

} // namespace

FolderSettingsView::FolderSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    SegmentedSelector* mode = optionSelector(FolderOptions::mode(), instance, chrome, this);
    outer->addWidget(new OptionRow(L(FolderOptions::mode().labelKey, FolderOptions::mode().label), mode, chrome, this));
    // refresh() takes the mode from the stored settings and not from the selector, so the new
    // value must already be stored when this signal arrives.
    connect(mode, &SegmentedSelector::chosen, this, [this] { refresh(); });
    // These two calls also fill in m_pinHint, m_pinHolder, m_add, m_path and m_chips. refresh()
    // uses them without null checks, so it has to come after both.
    m_folders = foldersSection();
    m_contents = contentsSection();
    outer->addWidget(m_folders);
    outer->addWidget(m_contents);
    refresh();
}

// Gives a copy of the stored settings, or an empty set when there is no getter or the instance has
// no settings yet. Callers can therefore look up keys without testing for either case.
WidgetSettings FolderSettingsView::current() const
{
    const WidgetInstance i = m_instance.get ? m_instance.get() : WidgetInstance();
    return i.settings.value_or(WidgetSettings());
}

void FolderSettingsView::put(const QString& key, const std::optional<QString>& value)
{
    // Without both halves of the binding the change is dropped in silence, and the refresh() that
    // follows shows the unchanged values.
    if (!m_instance.get || !m_instance.set)
        return;
    // The whole instance is fetched, one key changed and the whole written back, so the other keys
    // and fields keep their values.
    WidgetInstance i = m_instance.get();
    WidgetSettings s = i.settings.value_or(WidgetSettings());
    if (value)
        s.insert(key, *value);
    else
        s.remove(key);
    // An instance that had no settings gets a set here, even when the call only removed a key.
    i.settings = s;
    m_instance.set(i);
}

void FolderSettingsView::writePinned(const QStringList& list)
{
    // Paths are stored one a line, so "/a" and "/b" become "/a", a line break and "/b". The empty
    // list goes in as no value, which makes put() remove the key.
    put(QStringLiteral("folders"), list.isEmpty() ? std::nullopt : std::optional<QString>(list.join(QLatin1Char('\n'))));
}

void FolderSettingsView::addFolders()
{
    const QStringList chosen = FileChoosers::current().folders(
        this, L(QStringLiteral("folder.pins.choose"), QStringLiteral("Choose the folders to show")), QString(), true);
    // An empty answer leaves the stored list untouched.
    if (chosen.isEmpty())
        return;
    // Read afresh: the instance may have changed while the dialog was open.
    const WidgetSettings s = current();
    QStringList pins = FolderWidget::pinnedFolders(&s);
    for (const QString& path : chosen) {
        // One name can be stored in composed or decomposed form, such as an accented letter as one
        // code point or two. Normal forms are used for the comparison only; the path is stored
        // just as it was chosen.
        const QString normal = path.normalized(QString::NormalizationForm_C);
        bool known = false;
        // The list being compared grows inside the loop, so a folder given twice in one answer is
        // also added once.
        for (const QString& p : pins)
            known = known || p.normalized(QString::NormalizationForm_C) == normal;
        // Folders past the limit are left out without a message. With room for one more pin, three
        // new folders add the first and drop the other two.
        if (!known && pins.size() < FolderWidget::maxPins)
            pins << path;
    }
    writePinned(pins);
    refresh();
}

void FolderSettingsView::removePin(int index)
{
    const WidgetSettings s = current();
    QStringList pins = FolderWidget::pinnedFolders(&s);
    // An index outside the list removes nothing, though the list is still written back and the
    // rows rebuilt. Taking out the last pin leaves an empty list, and writePinned() then removes
    // the key.
    if (index >= 0 && index < pins.size())
        pins.removeAt(index);
    writePinned(pins);
    refresh();
}

void FolderSettingsView::choose()
{
    const WidgetSettings s = current();
    const QStringList chosen = FileChoosers::current().folders(
        this, L(QStringLiteral("folder.choose"), QStringLiteral("Choose a folder to show")), FolderWidget::path(&s), false);
    // No answer, or an empty first path, keeps the folder that was set before.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // put() reads the instance again, so the settings copied before the dialog opened are not
    // written over newer ones.
    put(QStringLiteral("path"), chosen.first());
    refresh();
}

void FolderSettingsView::chooseFilter(const QString& value)
{
    put(QStringLiteral("filter"), value);
    // Needed even when the value stays the same: a click on the checked chip unchecks it, and
    // refresh() checks it again.
    refresh();
}

// Brings the panel into line with the stored settings: which section shows, the pin rows, the path
// and the chips. The pin rows are built anew each time, while the other widgets are kept and
// updated.
void FolderSettingsView::refresh()
{
    const WidgetSettings s = current();
    const bool pinsMode = FolderWidget::isFolderMode(&s);
    m_folders->setVisible(pinsMode);
    m_contents->setVisible(!pinsMode);

    const QStringList pins = FolderWidget::pinnedFolders(&s);
    // The old rows go later: a row's own button may be what called this.
    if (m_pinRows) {
        // Deletion waits for the event loop, so the old rows are hidden now to keep them from
        // showing beside the new ones.
        m_pinRows->hide();
        // The old rows live on for a moment. With their names cleared, a search for "pins" or
        // "remove.0" finds the new widgets and not the ones about to go.
        m_pinRows->setObjectName(QString());
        for (QObject* child : m_pinRows->findChildren<QObject*>())
            child->setObjectName(QString());
        m_pinRows->deleteLater();
        m_pinRows = nullptr;
    }
    // The hint and the rows take turns: an empty list shows the hint, and one pin is enough to
    // replace it.
    m_pinHint->setVisible(pins.isEmpty());
    m_pinHolder->setVisible(!pins.isEmpty());
    if (!pins.isEmpty()) {
        m_pinRows = pinRows(pins);
        m_pinHolder->layout()->addWidget(m_pinRows);
    }
    // Adding stops at the limit and is possible again after a removal, since removePin() ends in
    // this method too.
    m_add->setEnabled(pins.size() < FolderWidget::maxPins);

    const QString path = FolderWidget::path(&s);
    m_path->setText(path.isEmpty() ? L(QStringLiteral("folder.none"), QStringLiteral("None"))
                                   : kit::isolatedName(m_path->fontMetrics().elidedText(kit::isolatedName(tilde(path)), Qt::ElideLeft, 260)));
    // The label shows the path shortened and cut; the tooltip gives it in full, without "~".
    m_path->setToolTip(path.toHtmlEscaped());

    // A missing key counts as "all", so a new widget has that chip checked. A stored value that
    // matches no chip leaves them all unchecked.
    const QString filter = s.contains(QStringLiteral("filter")) ? s.value(QStringLiteral("filter")) : QStringLiteral("all");
    for (QPushButton* chip : m_chips) {
        const bool selected = chip->property("value").toString() == filter;
        chip->setChecked(selected);
        const QColor fill = selected ? UI::color(m_chrome.accent, 0.22) : UI::color(m_chrome.textSecondary, 0.12);
        // With the border taken away, the fill is what tells a selected chip from the others:
        // accent at 0.22 against secondary text colour at 0.12.
        chip->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 7px; padding: 5px 2px; color: %1; "
                                           "background: rgba(%2,%3,%4,%5); }")
                                .arg(UI::color(m_chrome.textPrimary).name())
                                .arg(fill.red())
                                .arg(fill.green())
                                .arg(fill.blue())
                                .arg(fill.alphaF()));
    }
}

// Builds a new list widget owned by m_pinHolder. Keeping the pointer, placing the widget in the
// holder's layout and retiring the one before it are left to refresh().
QWidget* FolderSettingsView::pinRows(const QStringList& pins)
{
    auto* list = new QWidget(m_pinHolder);
    list->setObjectName(QStringLiteral("pins"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (int i = 0; i < pins.size(); ++i) {
        auto* row = new Plate(UI::color(m_chrome.textPrimary, 0.05), 8, list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 5, 8, 5);
        line->setSpacing(8);
        line->addWidget(new SymbolMark(QStringLiteral("folder.fill"), UI::color(m_chrome.accent), QSize(14, 14), 11, row));
        // The stretch of 1 gives the path whatever width the symbol and the button leave over. The
        // label asks for none itself.
        line->addWidget(pathLabel(tilde(pins.at(i)), m_chrome, row), 1);
        auto* remove = plainButton(QStringLiteral("\u2212"), UI::color(m_chrome.textSecondary), row);
        remove->setObjectName(QStringLiteral("remove.") + QString::number(i));
        remove->setToolTip(L(QStringLiteral("common.remove"), QStringLiteral("Remove")));
        // The button's text is a bare minus sign, so the tooltip's word also serves screen
        // readers.
        remove->setAccessibleName(remove->toolTip());
        // The row's index is fixed when the button is made. That holds because removePin()
        // rebuilds the rows: after row 0 goes, the former row 1 gets a new button with index 0.
        connect(remove, &QPushButton::clicked, this, [this, i] { removePin(i); });
        line->addWidget(remove);
        rows->addWidget(row);
    }
    return list;
}

QWidget* FolderSettingsView::foldersSection()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("foldersSection"));
    m_pinStack = new OptionStack(section);
    m_pinStack->setContentsMargins(0, 0, 0, 0);
    m_pinStack->addWidget(heading(L(QStringLiteral("folder.pins.title"), QStringLiteral("Folders")), m_chrome, section));
    m_pinHint = optionHint(L(QStringLiteral("folder.pins.hint"),
                             QStringLiteral("Pick the folders you open most. Each one becomes an icon on the widget.")),
                           m_chrome, section);
    m_pinStack->addWidget(m_pinHint);
    // The holder lasts as long as the section, while the rows inside it come and go. refresh()
    // adds them through the holder's layout, so the layout has to be set here.
    m_pinHolder = new QWidget(section);
    (new QVBoxLayout(m_pinHolder))->setContentsMargins(0, 0, 0, 0);
    m_pinStack->addWidget(m_pinHolder);
    auto* add = new KitButton(L(QStringLiteral("folder.pins.add"), QStringLiteral("Add Folders\u2026")),
                              AccentButtonStyle{AccentButtonStyle::Kind::prominent}, m_chrome, section);
    add->setObjectName(QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, &FolderSettingsView::addFolders);
    // Kept so that refresh() can disable the button once the list is full.
    m_add = add;
    m_pinStack->addWidget(add);
    m_pinStack->addWidget(optionHint(L(QStringLiteral("folder.pins.note"),
                                       QStringLiteral("A click opens the folder in the file manager. Nothing is moved, copied or "
                                                      "deleted. Use a larger size for more icons.")),
                                     m_chrome, section));
    return section;
}

QWidget* FolderSettingsView::contentsSection()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("contentsSection"));
    auto* stack = new OptionStack(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(heading(L(QStringLiteral("folder.path"), QStringLiteral("Folder")), m_chrome, section));
    auto* pathRow = new QWidget(section);
    auto* line = new QHBoxLayout(pathRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Starts without text; refresh() writes the path in and measures it with this label's font.
    m_path = pathLabel(QString(), m_chrome, pathRow);
    m_path->setObjectName(QStringLiteral("path"));
    line->addWidget(m_path, 1);
    auto* chooseButton = plainButton(L(QStringLiteral("common.choose"), QStringLiteral("Choose")), UI::color(m_chrome.accent), pathRow);
    chooseButton->setObjectName(QStringLiteral("choose"));
    connect(chooseButton, &QPushButton::clicked, this, &FolderSettingsView::choose);
    line->addWidget(chooseButton);
    stack->addWidget(pathRow);

    // These selectors are handed the binding itself, and nothing here listens to them: neither
    // layout nor order changes what this panel shows.
    for (const WidgetOption* o : {&FolderOptions::style(), &FolderOptions::sort()})
        stack->addWidget(new OptionRow(L(o->labelKey, o->label), optionSelector(*o, m_instance, m_chrome, section), m_chrome, section));

    stack->addWidget(heading(L(QStringLiteral("folder.filter"), QStringLiteral("Show only")), m_chrome, section));
    auto* chips = new QWidget(section);
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    const QList<WidgetOptionValue>& values = FolderOptions::filter().values;
    for (int i = 0; i < values.size(); ++i) {
        const WidgetOptionValue& v = values.at(i);
        auto* chip = new QPushButton(L(v.labelKey, v.label), chips);
        chip->setObjectName(QStringLiteral("chip.") + v.value);
        // refresh() compares this property with the stored filter to find the selected chip, so it
        // must hold the stored value and not the translated label.
        chip->setProperty("value", v.value);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(UI::font(10, QFont::Medium));
        // The handler takes its own copy, as it runs long after the loop's reference is gone.
        const QString value = v.value;
        connect(chip, &QPushButton::clicked, this, [this, value] { chooseFilter(value); });
        // Four chips a row: index 3 ends row 0, and index 5 lands in row 1, column 1.
        grid->addWidget(chip, i / 4, i % 4);
        m_chips << chip;
    }
    stack->addWidget(chips);
    stack->addWidget(new OptionRow(L(FolderOptions::header().labelKey, FolderOptions::header().label),
                                   optionSelector(FolderOptions::header(), m_instance, m_chrome, section), m_chrome, section));
    stack->addWidget(optionHint(L(QStringLiteral("folder.note"),
                                  QStringLiteral("The tile follows the folder live and only ever opens what you click. Nothing "
                                                 "is moved, copied or deleted.")),
                                m_chrome, section));
    return section;
}

} // namespace qv
