/*
 * Lays out the editor for a shortcut tile and writes each change straight through the instance
 * binding. The binding is the one source of truth: the further shortcuts are not cached, so each
 * operation parses the stored text with extras(), changes the list and stores it with
 * writeExtras(). Adding and removing then rebuild all rows, because a row's handlers hold its
 * index, while typing in a row only stores. The main icon is stored first too, and refreshPicker()
 * then redraws the buttons from the stored value.
 */
#include "widgets/shortcut/ShortcutsSettingsView.h"

#include "settings/AppPaths.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/shortcut/ShortcutsOptions.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace shortcutsettings {

// Room in the 30-point button for a 14-point symbol's relief, which is larger than its glyph.
constexpr int kPickerIconSide = 24;

// Writes a colour for a style sheet with alpha as a whole number from 0 to 255, so opaque black
// becomes rgba(0, 0, 0, 255). The default form of QColor::name() would lose the transparency that
// the faint backgrounds here need.
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Stacks a caption over the control. The box takes the control over as its child, so a caller may
// create it without a parent, as mainField does.
QWidget* titled(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(UI::label(title, UI::Text::row(), UI::color(chrome.textPrimary), box));
    control->setParent(box);
    column->addWidget(control);
    return box;
}

} // namespace shortcutsettings

// The strings themselves are stored as the icon, and their order ties buttons to symbols:
// m_icons[i] shows entry i. If an entry is renamed, a tile that stored the old name has no button
// marked in the picker.
const QStringList& ShortcutsSettingsView::iconChoices()
{
    static const QStringList list = {"wand.and.rays", "bolt.fill",  "play.fill", "gearshape.fill", "moon.fill",  "sun.max.fill",
                                     "house.fill",    "music.note", "lock.fill", "camera.fill",    "message.fill", "lightbulb.fill"};
    return list;
}

ShortcutsSettingsView::ShortcutsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    using namespace shortcutsettings;
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    const auto mainField = [&](const WidgetOption& option, const QString& placeholderKey, const QString& placeholder) {
        QLineEdit* field = settingsField(chrome, L(placeholderKey, placeholder), nullptr);
        field->setObjectName(option.key);
        // setText does not emit textEdited, so filling in the stored text writes nothing back.
        field->setText(bind(m_instance, option.key, QString()).get());
        // Stored as typed, an empty text too: the key stays.
        connect(field, &QLineEdit::textEdited, this, [this, key = option.key](const QString& text) { bind(m_instance, key, QString()).set(text); });
        stack->addWidget(titled(L(option.labelKey, option.label), field, chrome, this));
        return field;
    };
    m_name = mainField(ShortcutsOptions::name(), QStringLiteral("shortcut.name.placeholder"), QStringLiteral("e.g. Start Focus"));
    m_label = mainField(ShortcutsOptions::label(), QStringLiteral("shortcut.label.placeholder"), QStringLiteral("Shown on the widget"));

    stack->addWidget(UI::label(L(QStringLiteral("shortcut.icon"), QStringLiteral("Icon")), UI::Text::row(), UI::color(chrome.textPrimary), this));
    auto* picker = new QWidget(this);
    auto* grid = new QGridLayout(picker);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    for (int i = 0; i < iconChoices().size(); ++i) {
        auto* b = new QToolButton(picker);
        b->setObjectName(QStringLiteral("icon.") + iconChoices().at(i));
        b->setFixedSize(30, 30);
        b->setIconSize(QSize(kPickerIconSide, kPickerIconSide));
        b->setToolTip(iconChoices().at(i));
        connect(b, &QToolButton::clicked, this, [this, symbol = iconChoices().at(i)] { setIcon(symbol); });
        // Six to a row: button 7 lands in row 1, column 1, counting from 0.
        grid->addWidget(b, i / 6, i % 6);
        m_icons << b;
    }
    stack->addWidget(picker);
    stack->addWidget(optionHint(L(QStringLiteral("shortcut.note"),
                                  QStringLiteral("Type the exact name of an executable file in the Shortcuts folder of Quorvane's "
                                                 "data folder (%@). Clicking the widget runs it."),
                                  QDir::toNativeSeparators(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Shortcuts")))),
                                chrome, this));

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(UI::color(chrome.textSecondary, 0.15))));
    stack->addWidget(divider);
    stack->addWidget(UI::label(L(QStringLiteral("shortcut.more"), QStringLiteral("More shortcuts")), UI::Text::row(), UI::color(chrome.textPrimary), this));
    auto* rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    stack->addWidget(rows);

    auto* addRow = new QWidget(this);
    auto* addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 0, 0, 0);
    m_add = new KitButton(L(QStringLiteral("shortcut.more.add"), QStringLiteral("Add Shortcut")),
                          AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, addRow);
    m_add->setObjectName(QStringLiteral("shortcut.add"));
    connect(m_add, &QPushButton::clicked, this, &ShortcutsSettingsView::addExtra);
    addLine->addWidget(m_add);
    addLine->addStretch(1);
    stack->addWidget(addRow);
    stack->addWidget(optionHint(L(QStringLiteral("shortcut.more.note"),
                                  QStringLiteral("With more than one, the widget becomes a grid of buttons. Use a larger size to give them room.")),
                                chrome, this));
    // Both come last: refreshPicker() needs the filled m_icons, and rebuildRows() needs
    // m_rowsLayout and m_add.
    refreshPicker();
    rebuildRows();
}

QList<ShortcutsWidget::Item> ShortcutsSettingsView::extras() const
{
    return ShortcutsWidget::parseExtras(ShortcutsOptions::more().stored(m_instance.get().settings.value_or(WidgetSettings{})));
}

void ShortcutsSettingsView::writeExtras(const QList<ShortcutsWidget::Item>& items)
{
    // The whole instance is read, changed and set again, so its other settings are carried along.
    WidgetInstance copy = m_instance.get();
    WidgetSettings settings = copy.settings.value_or(WidgetSettings{});
    const QString text = ShortcutsWidget::serialize(items);
    // An empty text drops the key, unlike the main fields, which keep theirs with an empty value.
    if (text.isEmpty())
        settings.remove(ShortcutsOptions::more().key);
    else
        settings.insert(ShortcutsOptions::more().key, text);
    copy.settings = settings;
    m_instance.set(copy);
}

void ShortcutsSettingsView::addExtra()
{
    QList<ShortcutsWidget::Item> list = extras();
    // The add button is disabled at this limit too, but the method is public and can be called
    // without it.
    if (list.size() >= ShortcutsWidget::maxExtras)
        return;
    // The entry has no name yet and is stored like that at once, so that rebuildRows() reads it
    // back as a row to fill in.
    list << ShortcutsWidget::Item{QString(), QString(), ShortcutsWidget::defaultIcon};
    writeExtras(list);
    rebuildRows();
}

void ShortcutsSettingsView::removeExtra(int index)
{
    QList<ShortcutsWidget::Item> list = extras();
    if (index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    writeExtras(list);
    // Rows after the removed one move up, but their handlers still hold the old index. Without the
    // rebuild, after removing 1 from 0, 1 and 2, the last row would go on writing to 2, which
    // setExtraField() ignores.
    rebuildRows();
}

void ShortcutsSettingsView::setExtraField(int index, Field field, const QString& value)
{
    QList<ShortcutsWidget::Item> list = extras();
    if (index < 0 || index >= list.size())
        return;
    ShortcutsWidget::Item& item = list[index];
    (field == Field::name ? item.name : field == Field::label ? item.label : item.icon) = value;
    // No rebuild here: it would delete the very field that is being typed in, in the middle of its
    // signal.
    writeExtras(list);
}

void ShortcutsSettingsView::setIcon(const QString& symbol)
{
    bind(m_instance, ShortcutsOptions::icon()).set(symbol);
    refreshPicker();
}

void ShortcutsSettingsView::refreshPicker()
{
    using namespace shortcutsettings;
    const QString current = bind(m_instance, ShortcutsOptions::icon()).get();
    for (int i = 0; i < m_icons.size(); ++i) {
        // An exact match with the stored symbol; one that is not among the choices leaves every
        // button unmarked.
        const bool selected = iconChoices().at(i) == current;
        QToolButton* b = m_icons.at(i);
        b->setIcon(settingsSymbol3DIcon(iconChoices().at(i), selected ? QColor(Qt::white) : UI::color(m_chrome.textPrimary), 14,
                                         kPickerIconSide));
        b->setProperty("selected", selected);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 7px; }")
                             .arg(rgba(selected ? UI::color(m_chrome.accent) : UI::color(m_chrome.textPrimary, 0.06))));
    }
}

// Builds one row and ties its widgets to position index in the stored list; item only supplies the
// starting values. The plate has no parent until rebuildRows() adds it to the rows layout.
QWidget* ShortcutsSettingsView::extraRow(int index, const ShortcutsWidget::Item& item)
{
    using namespace shortcutsettings;
    auto* plate = new QWidget;
    plate->setObjectName(QStringLiteral("row.%1").arg(index));
    plate->setAttribute(Qt::WA_StyledBackground);
    // The backslash keeps the dot in "row.0" part of the object name; unescaped, a style sheet
    // would read what follows it as a class. Selecting by name also keeps the background off the
    // widgets inside the plate.
    plate->setStyleSheet(QStringLiteral("#row\\.%1 { background: %2; border-radius: 9px; }")
                             .arg(index)
                             .arg(rgba(UI::color(m_chrome.textPrimary, 0.04))));
    auto* column = new QVBoxLayout(plate);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(5);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    QToolButton* icon = symbolMenuButton(iconChoices(), item.icon, m_chrome, UI::color(m_chrome.accent), UI::color(m_chrome.accent, 0.14),
                                         [this, index](const QString& s) { setExtraField(index, Field::icon, s); }, plate);
    icon->setObjectName(QStringLiteral("row.%1.icon").arg(index));
    line->addWidget(icon);
    QLineEdit* name = settingsField(m_chrome, L(QStringLiteral("shortcut.name.placeholder"), QStringLiteral("e.g. Start Focus")), plate);
    name->setObjectName(QStringLiteral("row.%1.name").arg(index));
    name->setText(item.name);
    connect(name, &QLineEdit::textEdited, this, [this, index](const QString& t) { setExtraField(index, Field::name, t); });
    line->addWidget(name, 1);
    auto* remove = new QToolButton(plate);
    remove->setObjectName(QStringLiteral("row.%1.remove").arg(index));
    remove->setAutoRaise(true);
    remove->setIcon(settingsSymbolIcon(QStringLiteral("minus.circle.fill"), UI::color(m_chrome.textSecondary), 16));
    remove->setToolTip(L(QStringLiteral("common.remove"), QStringLiteral("Remove")));
    remove->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Later: the row's own widgets go with the rebuild.
    connect(remove, &QToolButton::clicked, this, [this, index] { QMetaObject::invokeMethod(this, [this, index] { removeExtra(index); }, Qt::QueuedConnection); });
    line->addWidget(remove);
    column->addLayout(line);
    QLineEdit* label = settingsField(m_chrome, L(QStringLiteral("shortcut.label.placeholder"), QStringLiteral("Shown on the widget")), plate);
    label->setObjectName(QStringLiteral("row.%1.label").arg(index));
    label->setText(item.label);
    connect(label, &QLineEdit::textEdited, this, [this, index](const QString& t) { setExtraField(index, Field::label, t); });
    column->addWidget(label);
    return plate;
}

void ShortcutsSettingsView::rebuildRows()
{
    // Deletes at once, which is why the remove button queues its call: a click handler that ran
    // this directly would destroy its own button. A deleted widget leaves the layout by itself.
    for (QWidget* row : std::as_const(m_rows))
        delete row;
    // Drops the dangling pointers before row() or rowCount() can meet them.
    m_rows.clear();
    const QList<ShortcutsWidget::Item> list = extras();
    for (int i = 0; i < list.size(); ++i) {
        QWidget* row = extraRow(i, list.at(i));
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
    // The same limit as in addExtra(): the button turns off once maxExtras rows are there and
    // comes back after a removal.
    m_add->setEnabled(list.size() < ShortcutsWidget::maxExtras);
    // The number of rows changes the height this view wants, so the enclosing layout is told to
    // ask again.
    updateGeometry();
}

} // namespace qv
