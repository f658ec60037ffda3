/*
 * Builds the panel's rows once, then only shows, hides and enables them to fit the instance. The
 * binding is the one place where the stored settings live: commit() and refresh() both read a new
 * copy through it, so the panel keeps no copy that could go stale. Mode choices, edits, commits,
 * an approval and showing the panel lead to refresh(), which writes nothing to the instance and so
 * can run at any time after construction. Approvals are kept apart from the settings, in an object
 * that may be null.
 */
#include "widgets/terminal/TerminalSettings.h"

#include "services/terminal/TerminalApprovals.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/terminal/TerminalOptions.h"
#include "widgets/terminal/TerminalWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

Q_DECLARE_LOGGING_CATEGORY(lcTerminal)

namespace {

// The style hint makes Qt look for another fixed-width font where the named family is not
// installed. A fractional size is cut, not rounded: 11.5 would give 11 pixels.
QFont mono(double pixels)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(int(pixels));
    return f;
}

} // namespace

// Every row is created in both modes, because refresh() uses the monitor widgets without null
// checks. Adding a control that refresh() touches means creating it before the call at the end.
TerminalSettings::TerminalSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_approvals(instance.services.terminalApprovals ? instance.services.terminalApprovals() : nullptr)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    const WidgetOption& mode = TerminalOptions::mode();
    m_mode = optionSelector(mode, instance, chrome, this);
    connect(m_mode, &SegmentedSelector::chosen, this, &TerminalSettings::refresh);
    stack->addWidget(new OptionRow(L(mode.labelKey, mode.label), m_mode, chrome, this));

    m_monitorBlock = new QWidget(this);
    auto* block = new QVBoxLayout(m_monitorBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    const WidgetOption& command = TerminalOptions::command();
    block->addWidget(UI::label(L(command.labelKey, command.label), UI::font(12, QFont::Medium),
                               UI::color(chrome.textPrimary), m_monitorBlock));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    m_command = new QLineEdit(m_monitorBlock);
    m_command->setObjectName(QStringLiteral("terminal.command"));
    m_command->setPlaceholderText(QStringLiteral("uptime"));
    m_command->setFont(mono(12));
    m_command->setAccessibleName(L(command.labelKey, command.label));
    // The option reads through a pointer, so the instance returned by value needs a name that
    // outlives the call.
    const WidgetInstance current = m_instance.get();
    m_command->setText(command.text(&current));
    // HexArgb writes the alpha into the style sheet as #AARRGGBB. The plain name() would drop it,
    // and the faint background would turn solid.
    m_command->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 5px; "
                                            "padding: 3px 6px; }")
                                 .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb),
                                      UI::color(chrome.textPrimary, 0.05).name(QColor::HexArgb),
                                      UI::color(chrome.separator).name(QColor::HexArgb)));
    m_apply = new KitButton(L(QStringLiteral("terminal.apply"), QStringLiteral("Apply")),
                            AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, m_monitorBlock);
    m_apply->setObjectName(QStringLiteral("terminal.apply"));
    fieldRow->addWidget(m_command, 1);
    fieldRow->addWidget(m_apply);
    block->addLayout(fieldRow);
    // Connected only after the stored text was set above. Otherwise that first setText could call
    // refresh() while the held notice, the Allow button and the interval row are still null.
    connect(m_command, &QLineEdit::textChanged, this, &TerminalSettings::refresh);
    connect(m_command, &QLineEdit::returnPressed, this, [this] { commit(m_command->text()); });
    connect(m_apply, &QPushButton::clicked, this, [this] { commit(m_command->text()); });

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(6);
    const QColor plate = UI::color(chrome.textPrimary, 0.07);
    for (const QString& preset : TerminalWidget::presets()) {
        auto* button = new QPushButton(preset, m_monitorBlock);
        button->setObjectName(QStringLiteral("terminal.preset"));
        button->setFont(mono(10));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 9px; "
                                             "padding: 3px 7px; }")
                                  .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb), plate.name(QColor::HexArgb)));
        // The preset is captured by value, so each button keeps its own text after the loop ends.
        // setText() first triggers a refresh against the old stored command, which may enable
        // Apply; commit() then stores the preset and refreshes again, so the field and the stored
        // text agree.
        connect(button, &QPushButton::clicked, this, [this, preset] {
            m_command->setText(preset);
            commit(preset);
        });
        presetRow->addWidget(button);
        m_presets << button;
    }
    presetRow->addStretch(1);
    block->addLayout(presetRow);

    m_held = UI::label(QString(), UI::font(11.5), UI::color(chrome.textSecondary), m_monitorBlock, true);
    m_held->setObjectName(QStringLiteral("terminal.held"));
    // The notice quotes a command that came from outside. As plain text it appears letter for
    // letter; with automatic detection, something like <b>ls</b> could be rendered as markup and
    // hide what would run.
    m_held->setTextFormat(Qt::PlainText);
    m_allow = new KitButton(L(QStringLiteral("terminal.allow"), QStringLiteral("Allow This Command")),
                            AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, m_monitorBlock);
    m_allow->setObjectName(QStringLiteral("terminal.allow"));
    // Approves the stored command, read at the moment of the click, and not the text in the field.
    // If "df -h" is stored and the user has typed "ls" without applying it, Allow approves "df
    // -h", the command the notice shows.
    connect(m_allow, &QPushButton::clicked, this, [this] {
        const WidgetInstance shown = m_instance.get();
        if (m_approvals)
            m_approvals->approve(TerminalWidget::monitorCommand(&shown));
        refresh();
    });
    block->addWidget(m_held);
    block->addWidget(m_allow, 0, Qt::AlignLeft);
    stack->addWidget(m_monitorBlock);

    const WidgetOption& interval = TerminalOptions::interval();
    m_interval = optionSelector(interval, instance, chrome, this);
    m_intervalRow = new OptionRow(L(interval.labelKey, interval.label), m_interval, chrome, this);
    stack->addWidget(m_intervalRow);

    stack->addWidget(optionHint(L(QStringLiteral("terminal.note"),
                                  QStringLiteral("Runs your own login shell, in your home folder, with your permissions. "
                                                 "Commands stop after 20 seconds; interactive programs such as vim, or top "
                                                 "without -b, are not supported. Never shown on the lock screen.")),
                                chrome, this));
    // Brings visibility and the Apply button in line with the instance, now that all the widgets
    // exist.
    refresh();
}

// Changes a copy of the whole instance and writes it back, so the other settings survive. An
// instance without settings starts from an empty set.
void TerminalSettings::commit(const QString& command)
{
    WidgetInstance copy = m_instance.get();
    WidgetSettings settings = copy.settings.value_or(WidgetSettings{});
    settings.insert(TerminalOptions::command().key, command);
    // A command set here is the user's own, whatever came before it.
    settings.remove(TerminalOptions::held().key);
    copy.settings = settings;
    m_instance.set(copy);
    refresh();
}

// Leaves the field's text alone, so it can run on each keystroke without disturbing the typing.
void TerminalSettings::refresh()
{
    const WidgetInstance instance = m_instance.get();
    const bool monitor = TerminalWidget::monitor(&instance);
    m_monitorBlock->setVisible(monitor);
    m_intervalRow->setVisible(monitor);
    const QString stored = TerminalWidget::monitorCommand(&instance);
    // The second condition matters when nothing is stored yet: the default command may already
    // stand in the field and equal the effective command, yet Apply stays enabled so the user can
    // store it explicitly.
    m_apply->setEnabled(m_command->text() != stored || !TerminalOptions::command().stored(&instance));
    // Held needs both the mark on the instance and no approval for this exact text. Without an
    // approvals object a marked command stays held, and the Allow button is hidden below because
    // it could record nothing.
    const bool held = TerminalWidget::holdsCommand(&instance) && !(m_approvals && m_approvals->isApproved(stored));
    m_held->setText(L(QStringLiteral("terminal.held.settings"),
                      QStringLiteral("This command came with an imported setup and has not run yet:\n%@"), stored));
    m_held->setVisible(held);
    m_allow->setVisible(held && m_approvals);
}

} // namespace qv

namespace qv {

// The instance may have changed while the panel was hidden, so the state is read again before the
// log line reports it.
void TerminalSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    qCInfo(lcTerminal, "Terminal settings show the mode row with %d choices, %d presets, the monitor block %s.",
           int(m_mode->options().size()), int(m_presets.size()), m_monitorBlock->isVisible() ? "shown" : "hidden");
}

} // namespace qv
