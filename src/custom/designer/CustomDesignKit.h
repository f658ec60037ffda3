#pragma once

#include "CustomAIDesigner.h"

namespace qv::CustomAIDesigner {

// What every layout factory is handed: the widget, its reading, the recipe,
// the options, the accent and the size being laid out. Its factories make new
// rows and elements (fresh ids); elements taken from the parts keep theirs.
struct Kit {
    CustomWidgetDefinition widget;
    Anatomy anatomy;
    Recipe recipe;
    Options options;
    QString accent;
    WidgetSize size = WidgetSize::small;

    struct CardStyle {
        CustomStyle style;
        std::optional<QString> ink;
        bool operator==(const CardStyle&) const = default;
    };

    // "secondary" under the calm palette, else "accent".
    QString paletteInk() const;
    // Symbols shown: `icons` when set, else unless the detail is simple.
    bool showsSymbols() const;

    CustomElement caption(const QString& text, const QString& color) const;
    std::optional<QString> label(const Part& part) const;
    CustomTextStyle style(CustomTextStyle style, int up) const;
    CustomElement value(const Part& part, CustomTextStyle base, const std::optional<QString>& ink) const;
    std::optional<QString> token(const Part& part) const;
    std::optional<CustomElement> ring(const Part& part) const;
    std::optional<CustomElement> visual(const Part& part, bool roomy, bool lead) const;
    std::optional<CustomElement> chart(const Part& part) const;
    QList<CustomElement> forcedVisuals(const Part& part, const QList<CustomElement>& besides) const;
    std::optional<CustomRow> ringFace(const Part& part, const std::optional<QString>& ink, CustomTextStyle base) const;
    std::optional<CustomElement> clock(const Part& part) const;
    QList<CustomElement> marks(const Part& part) const;
    CustomRow grid(const QList<CustomRow>& rows, int columns) const;
    CardStyle cardStyle(int number, bool hero) const;
    std::optional<CustomRow> labelRow(const Part& part, const std::optional<QString>& ink) const;
    // A detail shown under a value: caption, one line, the ink or a plain ink.
    CustomElement detailCopy(const CustomElement& detail, const std::optional<QString>& ink) const;

    CustomRow card(const Part& part, int index, CustomTextStyle base, bool roomy, bool hero) const;
    CustomRow header(const QList<CustomElement>& trailing) const;
    std::optional<CustomRow> buttonRow() const;
    CustomRow line(const Part& part, CustomTextStyle base) const;
};

// One part laid out for one size; `headed` when a header already stands in front.
QList<CustomRow> single(const Kit& kit, const Part& part, WidgetSize size, bool headed);

// One size laid out: the dispatcher and its layouts.
QList<CustomRow> arrangement(const Kit& kit, WidgetSize size);
QList<CustomRow> listArrangement(const Kit& kit, WidgetSize size, bool header);
QList<CustomRow> clockArrangement(const Kit& kit, WidgetSize size, bool header);
QList<CustomRow> cardsArrangement(const Kit& kit, WidgetSize size, bool header);
QList<CustomRow> heroArrangement(const Kit& kit, WidgetSize size, bool header);
CustomRow heroCard(const Kit& kit, const Part& part, int index, WidgetSize size, bool nameShown);
QList<CustomRow> bodyArrangement(const Kit& kit, const Part& body, WidgetSize size, bool header);

} // namespace qv::CustomAIDesigner
