/*
 * Builds two plain text editors, one for the quick-reference lines and one for the own units, each
 * bound to a single settings key. A change in either editor stores its whole text and then calls
 * refresh(), which parses both texts again and sets the counts and example buttons. The example
 * buttons only fill their editor, so their text takes the same path as typing.
 */
#include "widgets/unitconverter/UnitConverterSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/unitconverter/UnitConversion.h"
#include "widgets/unitconverter/UnitConverterOptions.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace qv {

namespace {

QLabel* heading(const QString& text, const Theme& chrome, QWidget* parent)
{
    return UI::label(text, UI::font(12, QFont::DemiBold), UI::color(chrome.textPrimary), parent);
}

// Made to look like a text link: flat, without border or padding, in the accent colour. The colour
// is written as HexArgb so that its alpha survives in the style sheet.
QPushButton* exampleButton(const Theme& chrome, QWidget* parent)
{
    auto* b = new QPushButton(L(QStringLiteral("unit.own.example"), QStringLiteral("Insert an example")), parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(UI::font(11, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0; }")
                         .arg(UI::color(chrome.accent).name(QColor::HexArgb)));
    return b;
}

// The stretch between the two keeps the count at the left edge and the example button at the
// right, whatever the count's length.
QWidget* countRow(QLabel* count, QPushButton* example, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(count);
    h->addStretch(1);
    h->addWidget(example);
    return row;
}

} // namespace

QString UnitConverterSettingsView::referencesExampleText()
{
    return QString::fromUtf8("100 USD → EUR\n1 EUR → USD\n5 km → mi");
}

// The first unit has factor 1 and the others are given as shares of it. A tablespoon at 1/16 and a
// teaspoon at 1/48 make one tablespoon 48 / 16 = 3 teaspoons.
QString UnitConverterSettingsView::unitsExampleText()
{
    return QStringLiteral("Cup = 1\nTablespoon (tbsp) = 1/16\nTeaspoon (tsp) = 1/48\nMillilitre (ml) = 1/240");
}

UnitConverterSettingsView::UnitConverterSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_refs(bind(instance, UnitConverterOptions::refs()))
    , m_units(bind(instance, UnitConverterOptions::units()))
{
    // The order of the addWidget calls is the order on screen. refresh() touches both counts and
    // both buttons, so it can run only after all of them exist, at the end.
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(heading(L(QStringLiteral("unit.refs.title"), QStringLiteral("Quick reference")), chrome, this));
    stack->addWidget(optionHint(
        L(QStringLiteral("unit.refs.hint"),
          QString::fromUtf8("The small table in the 2×2 and larger sizes. One line each: an amount, a unit and the unit to "
                            "show it in, for example 100 USD → EUR. Each tab shows the first three lines that belong to "
                            "it. Leave it empty to get the standard ones.")),
        chrome, this));
    m_refsEditor = editor(m_refs, 74, chrome);
    m_refsEditor->setObjectName(QStringLiteral("unit.refs"));
    m_refsEditor->setAccessibleName(L(QStringLiteral("unit.refs.title"), QStringLiteral("Quick reference")));
    stack->addWidget(m_refsEditor);
    m_refsCount = optionHint(QString(), chrome, this);
    // The count borrows the look of a hint, but is taken out of the ones OptionStack treats as
    // hints.
    m_refsCount->setProperty(OptionStack::hintProperty, false);
    m_refsExample = exampleButton(chrome, this);
    m_refsExample->setObjectName(QStringLiteral("unit.refs.example"));
    // setPlainText emits textChanged, so the handler from editor() stores the example and
    // refresh() then hides this button.
    connect(m_refsExample, &QPushButton::clicked, this, [this] { m_refsEditor->setPlainText(referencesExampleText()); });
    stack->addWidget(countRow(m_refsCount, m_refsExample, this));

    stack->addWidget(heading(L(QStringLiteral("unit.own.title"), QStringLiteral("Your own units")), chrome, this));
    stack->addWidget(optionHint(
        L(QStringLiteral("unit.own.hint"),
          QStringLiteral("One unit per line: a name, an optional short label in brackets, and how much of the first unit "
                         "one of it is. With two units or more, the widget gets an Own tab.")),
        chrome, this));
    m_unitsEditor = editor(m_units, 110, chrome);
    m_unitsEditor->setObjectName(QStringLiteral("unit.own"));
    m_unitsEditor->setAccessibleName(L(QStringLiteral("unit.own.title"), QStringLiteral("Your own units")));
    stack->addWidget(m_unitsEditor);
    m_unitsCount = optionHint(QString(), chrome, this);
    m_unitsCount->setProperty(OptionStack::hintProperty, false);
    m_unitsExample = exampleButton(chrome, this);
    m_unitsExample->setObjectName(QStringLiteral("unit.own.example"));
    connect(m_unitsExample, &QPushButton::clicked, this, [this] { m_unitsEditor->setPlainText(unitsExampleText()); });
    stack->addWidget(countRow(m_unitsCount, m_unitsExample, this));

    refresh();
}

// Makes one editor, fills it from its binding and from then on writes every change back. The
// caller keeps the returned pointer; the widget itself belongs to this view.
QPlainTextEdit* UnitConverterSettingsView::editor(const SettingsBinding& binding, int height, const Theme& chrome)
{
    auto* e = new QPlainTextEdit(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    e->setFont(mono);
    e->setFixedHeight(height);
    // Tab moves on to the next control instead of putting a tab character into the text, so the
    // keyboard can leave the editor.
    e->setTabChangesFocus(true);
    e->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: none; border-radius: 8px; "
                                    "padding: 6px; selection-background-color: %3; }")
                         .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb),
                              UI::color(chrome.textSecondary, 0.12).name(QColor::HexArgb),
                              UI::color(chrome.accent, 0.35).name(QColor::HexArgb)));
    {
        // The first fill happens before the connection and with signals blocked. Otherwise opening
        // the settings would store the text again and call refresh() while the labels and buttons
        // are still null.
        const QSignalBlocker quiet(e);
        e->setPlainText(binding.get());
    }
    // The binding is captured as a copy, because the parameter is a reference and the connection
    // outlives this call.
    connect(e, &QPlainTextEdit::textChanged, this, [this, e, binding] {
        // Every keystroke stores the whole text, an emptied editor as an empty text.
        binding.set(e->toPlainText());
        refresh();
    });
    return e;
}

// Reads both texts from the bindings, not the editors, so it shows what is stored. Both halves are
// worked out on every call because reference lines may name own units: an edit of the units can
// change how many lines are understood.
void UnitConverterSettingsView::refresh()
{
    const QString refs = m_refs.get(), units = m_units.get();
    const QList<OwnUnit> own = UnitConversion::parseOwnUnits(units);
    const int lines = UnitConversion::lineCount(refs);
    const int understood = UnitConversion::understood(UnitConversion::parseReferences(refs), own);
    // The numbered placeholders let a translation put the two counts in another order. With two
    // lines of which one is understood, the text reads "1 of 2 lines understood"; without lines
    // the label is emptied and hidden.
    m_refsCount->setText(lines >= 1 ? L(QStringLiteral("unit.refs.count"), QStringLiteral("%1$d of %2$d lines understood"),
                                        understood, lines)
                                    : QString());
    m_refsCount->setVisible(lines >= 1);
    m_refsExample->setVisible(lines == 0);
    // Only exactly one unit takes the singular, so an empty list reads "0 units". The size is cast
    // because the placeholder takes an int.
    m_unitsCount->setText(own.size() == 1 ? L(QStringLiteral("unit.own.count.one"), QStringLiteral("1 unit"))
                                          : L(QStringLiteral("unit.own.count.other"), QStringLiteral("%d units"),
                                              int(own.size())));
    m_unitsExample->setVisible(units.trimmed().isEmpty());
}

} // namespace qv
