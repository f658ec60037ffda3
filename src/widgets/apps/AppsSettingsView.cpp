/*
 * Builds the settings page of the app launcher and keeps it in step with the instance behind the
 * binding. The instance is the only source of truth: paths() parses the list out of it, and
 * addApps(), move() and remove() each change a copy of that list and hand it to write(), which
 * stores it and calls refresh(). refresh() updates notes, visibility and hints, and calls
 * rebuildRows() only when the list differs from the one the rows were made for. A change made
 * elsewhere is not shown until the next refresh().
 */
#include "widgets/apps/AppsSettingsView.h"

#include "platform/AppIconCache.h"
#include "platform/DesktopEntries.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/apps/AppsOptions.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsSymbol.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

namespace qv {

namespace {

// Returns an empty list when the user cancels, which addApps() takes as nothing to do.
QStringList chooseWithDialog(QWidget* parent)
{
    {
        QFileDialog dialog(parent);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(L(QStringLiteral("apps.add.filter"), QStringLiteral("Applications")) + QStringLiteral(" (*.desktop *.DESKTOP *.Desktop)"));
        dialog.setDirectory(QStringLiteral("/usr/share/applications"));
        dialog.setLabelText(QFileDialog::Accept, L(QStringLiteral("common.add"), QStringLiteral("Add")));
        QString home = qEnvironmentVariable("XDG_DATA_HOME");
        // An unset and an empty XDG_DATA_HOME both fall back to ~/.local/share.
        if (home.isEmpty())
            home = QDir::homePath() + QStringLiteral("/.local/share");
        dialog.setSidebarUrls({QUrl::fromLocalFile(QStringLiteral("/usr/share/applications")),
                               QUrl::fromLocalFile(home + QStringLiteral("/applications"))});
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        return dialog.selectedFiles();
    }
}

// One chooser shared by all settings views, created on first use.
AppsSettingsView::Chooser& chooser()
{
    static AppsSettingsView::Chooser c = chooseWithDialog;
    return c;
}

// The entry's own name, or the file name when the path leads to no readable entry.
QString shownName(const QString& path)
{
    if (const auto entry = platform::DesktopEntries::entryAtPath(path))
        return entry->name;
    return QFileInfo(path).fileName();
}

} // namespace

// An empty function restores the file dialog, so addApps() can call the chooser unchecked.
void AppsSettingsView::setChooserForTests(Chooser c) { chooser() = c ? std::move(c) : Chooser(chooseWithDialog); }

// The styles offered at a size; small and tall leave out the list. The selector gets its segments
// from here once, when the view is built.
QList<AppsStyle> AppsSettingsView::availableStyles(WidgetSize size)
{
    QList<AppsStyle> out = AppsWidget::allStyles();
    if (size == WidgetSize::small || size == WidgetSize::tall)
        out.removeAll(AppsStyle::list);
    return out;
}

// Creates each control once, then lets refresh() fill the texts that depend on the settings. The
// available styles and the option labels are settled here, so a new size or language needs a new
// view.
AppsSettingsView::AppsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const WidgetInstance current = instance.get ? instance.get() : WidgetInstance();

    QList<QPair<QString, QString>> styles;
    for (AppsStyle s : availableStyles(current.size))
        styles.append({AppsWidget::raw(s), AppsWidget::label(s)});
    SegmentedSelector* style = optionSelector(styles, bind(instance, AppsOptions::style()), chrome, this);
    m_selectors << style;
    stack->addWidget(new OptionRow(L(QStringLiteral("apps.look"), QStringLiteral("Look")), style, chrome, this));
    m_note = optionHint(QString(), chrome, this);
    stack->addWidget(m_note);

    // Turns an option's declared values into value and label pairs, with labels looked up now.
    const auto choices = [](const WidgetOption& o) {
        QList<QPair<QString, QString>> out;
        for (const WidgetOptionValue& v : o.values)
            out.append({v.value, L(v.labelKey, v.label)});
        return out;
    };
    // Adds one labelled row per option; a choice in it also runs refresh(), since notes, hints and
    // visible rows depend on the settings.
    const auto row = [&](const WidgetOption& o) {
        SegmentedSelector* selector = optionSelector(choices(o), bind(instance, o), chrome, this);
        m_selectors << selector;
        auto* r = new OptionRow(L(o.labelKey, o.label), selector, chrome, this);
        stack->addWidget(r);
        connect(selector, &SegmentedSelector::chosen, this, &AppsSettingsView::refresh);
        return r;
    };
    m_iconRow = row(AppsOptions::iconSize());
    m_labelsRow = row(AppsOptions::labels());
    // This row's pointer is not kept, since refresh() never hides it.
    row(AppsOptions::running());
    connect(style, &SegmentedSelector::chosen, this, &AppsSettingsView::refresh);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QColor rule = chrome.textSecondary.toQColor();
    rule.setAlphaF(0.15f);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(rule.name(QColor::HexArgb)));
    stack->addWidget(line);
    auto* title = new QLabel(L(QStringLiteral("apps.title"), QStringLiteral("Apps")), this);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, chrome.textPrimary.toQColor());
    title->setPalette(pal);
    QFont f = title->font();
    f.setPointSizeF(13);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    stack->addWidget(title);

    m_rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    stack->addWidget(m_rows);
    m_empty = optionHint(L(QStringLiteral("apps.empty"), QStringLiteral("No apps yet. Add your favorites and launch them right from the widget.")),
                         chrome, this);
    stack->addWidget(m_empty);
    m_add = new KitButton(L(QStringLiteral("apps.add"), QStringLiteral("Add App\u2026")), AccentButtonStyle{}, chrome, this);
    m_add->setObjectName(QStringLiteral("add"));
    connect(m_add, &QPushButton::clicked, this, &AppsSettingsView::addApps);
    stack->addWidget(m_add);
    m_listHint = optionHint(QString(), chrome, this);
    stack->addWidget(m_listHint);
    m_capacity = optionHint(QString(), chrome, this);
    stack->addWidget(m_capacity);
    // Last, because refresh() uses the rows, labels and button made above.
    refresh();
}

// Parsed anew from the instance on each call; without a getter a default instance stands in.
QStringList AppsSettingsView::paths() const
{
    const WidgetInstance current = m_instance.get ? m_instance.get() : WidgetInstance();
    return AppsWidget::parsePaths(AppsOptions::apps().stored(&current));
}

// Reads the instance again and replaces only the "apps" setting, so the other settings keep their
// current values. A binding without getter or setter makes this do nothing.
void AppsSettingsView::write(const QStringList& paths)
{
    if (!m_instance.get || !m_instance.set)
        return;
    WidgetInstance current = m_instance.get();
    WidgetSettings settings = current.settings.value_or(WidgetSettings());
    settings.insert(QStringLiteral("apps"), AppsWidget::joinPaths(paths));
    current.settings = settings;
    m_instance.set(current);
    refresh();
}

void AppsSettingsView::addApps()
{
    QStringList list = paths();
    const QStringList chosen = chooser()(this);
    if (chosen.isEmpty())
        return;
    QStringList entries;
    // A name can be typed into the dialog past its filter, so each path is tested here. Cleaning
    // gives one spelling to paths such as /a/./b and /a/b, as the tile does for drops.
    for (const QString& path : chosen)
        if (AppsWidget::looksLikeEntry(path))
            entries << QDir::cleanPath(path);
    write(AppsWidget::appended(list, entries));
}

// Swaps a row with the one offset places away; either end out of range changes nothing. In a list
// of three, index 2 with offset 1 aims at 3 and is refused.
void AppsSettingsView::move(int index, int offset)
{
    QStringList list = paths();
    const int target = index + offset;
    if (index < 0 || target < 0 || index >= list.size() || target >= list.size())
        return;
    list.swapItemsAt(index, target);
    write(list);
}

// Works by path, not position, and takes out each equal entry.
void AppsSettingsView::remove(const QString& path)
{
    QStringList list = paths();
    list.removeAll(path);
    write(list);
}

QWidget* AppsSettingsView::rowButton(const QString& name) const { return m_rows->findChild<QWidget*>(name); }

void AppsSettingsView::refresh()
{
    const WidgetInstance current = m_instance.get ? m_instance.get() : WidgetInstance();
    const AppsStyle style = AppsWidget::resolveStyle(AppsOptions::style().stored(&current), current.size);
    m_note->setText(AppsWidget::styleNote(style));
    // List rows draw a fixed 20-point icon, so the size choice would do nothing there.
    m_iconRow->setVisible(style != AppsStyle::list);
    // The dock draws no names and the list always does, which leaves the choice to the other two.
    m_labelsRow->setVisible(style == AppsStyle::grid || style == AppsStyle::tiles);
    const QStringList list = paths();
    const bool full = list.size() >= AppsWidget::listCapacity;
    m_add->setEnabled(!full);
    m_listHint->setText(full ? L(QStringLiteral("apps.full"), QStringLiteral("Up to %@ apps. Remove one to add another."),
                                 QString::number(AppsWidget::listCapacity))
                             : L(QStringLiteral("apps.dropHint"),
                                 QStringLiteral("You can also drag .desktop files from the file manager straight onto the widget.")));
    m_capacity->setText(L(QStringLiteral("apps.capacity"), QStringLiteral("This size shows %@ of them."),
                          QString::number(AppsGridShape::of(style, current.size).capacity())));
    m_empty->setVisible(list.isEmpty());
    // Changing only an option keeps the existing rows, which saves reading each entry and icon
    // again.
    if (list != m_shownRows)
        rebuildRows();
}

void AppsSettingsView::rebuildRows()
{
    // takeAt() hands over the item but does not delete its widget, so both are deleted here.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_shownRows = paths();
    const int count = int(m_shownRows.size());
    const QColor primary = m_chrome.textPrimary.toQColor();
    QColor faint = m_chrome.textSecondary.toQColor();
    QColor dim = faint;
    faint.setAlphaF(0.7f);
    dim.setAlphaF(0.25f);
    for (int i = 0; i < count; ++i) {
        const QString path = m_shownRows.at(i);
        auto* row = new QWidget(m_rows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(8);
        auto* icon = new QLabel(row);
        icon->setFixedSize(20, 20);
        QImage image;
        if (const auto entry = platform::DesktopEntries::entryAtPath(path))
            image = platform::AppIconCache::shared().entryIcon(*entry).value_or(QImage());
        // Scaled to fit 40 pixels in a 20-point label, the icon stays sharp at a display scale of
        // 2.
        if (!image.isNull())
            icon->setPixmap(QPixmap::fromImage(image).scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
                icon->setScaledContents(true);
        else
            icon->setPixmap(settingsSymbolIcon(QStringLiteral("app.fill"), faint, 20).pixmap(20, 20));
        h->addWidget(icon);
        auto* name = new QLabel(row);
        // The name comes from a file; as plain text, markup in it is shown literally.
        name->setTextFormat(Qt::PlainText);
        QFont nf = name->font();
        nf.setPointSizeF(11);
        nf.setWeight(QFont::Medium);
        name->setFont(nf);
        QPalette np = name->palette();
        np.setColor(QPalette::WindowText, primary);
        name->setPalette(np);
        name->setText(QFontMetrics(nf).elidedText(shownName(path), Qt::ElideMiddle, 220));
        // The tag makes the tip rich text, so the path is escaped to show as written.
        name->setToolTip(QStringLiteral("<qt>") + path.toHtmlEscaped() + QStringLiteral("</qt>"));
        h->addWidget(name, 1);
        const auto button = [&](const QString& objectName, const QString& symbol, const QString& tip, bool enabled,
                                std::function<void()> action) {
            auto* b = new QToolButton(row);
            b->setObjectName(objectName);
            b->setAutoRaise(true);
            b->setIcon(settingsSymbolIcon(symbol, enabled ? faint : dim, 12));
            b->setToolTip(tip);
            b->setEnabled(enabled);
            connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
            h->addWidget(b);
        };
        const QString n = QString::number(i);
        // The lambdas capture this row's position, which holds because a changed list rebuilds the
        // rows. The first row cannot go up, nor the last one down.
        button(QStringLiteral("up.") + n, QStringLiteral("chevron.up"), L(QStringLiteral("apps.moveUp"), QStringLiteral("Move up")), i > 0,
               [this, i] { move(i, -1); });
        button(QStringLiteral("down.") + n, QStringLiteral("chevron.down"), L(QStringLiteral("apps.moveDown"), QStringLiteral("Move down")),
               i + 1 < count, [this, i] { move(i, 1); });
        button(QStringLiteral("remove.") + n, QStringLiteral("xmark.circle.fill"), L(QStringLiteral("common.remove"), QStringLiteral("Remove")),
               true, [this, path] { remove(path); });
        m_rowsLayout->addWidget(row);
    }
    m_rows->setVisible(count > 0);
    updateGeometry();
}

} // namespace qv
