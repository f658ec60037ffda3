#pragma once

// The view kit: tiles describe their body as a small tree of values, built
// fresh on each paint, which the kit measures, lays out and paints in one pass.
//
//   using namespace qv::kit;
//   const View body = VStack({
//       Text(title).font(Font::headline()).foreground(Fill(Qt::white).opacity(0.7)),
//       Spacer(),
//       Text(time).font(Font::system(44, Weight::Bold).monospacedDigit())
//           .foreground(Fill::linear({QColor("#ffd36e"), QColor("#ff7a59")}))
//           .lineLimit(1).minimumScaleFactor(0.5),
//       HStack({Symbol("bolt.fill"), Text(label)}).spacing(4)
//           .padding(Edge::Horizontal, 10).padding(Edge::Vertical, 4)
//           .background(Capsule().fill(QColor(255, 255, 255, 40))).id("pill"),
//   }).alignment(HAlign::Leading).spacing(6).padding(14)
//     .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
//
//   m_layout.run(body, size(), env);   // keep the Layout as a member
//   m_layout.paint(painter);
//   m_layout.hitTest(pos);             // "pill" when the pointer is on it
//
// Views: VStack, HStack, ZStack, Spacer, Divider, Text, Symbol, Image, Rect,
// RoundedRect, Capsule, Circle, Ellipse, Color, Canvas, FirstThatFits.
// Modifiers: padding, frame, fixedSize, aspectRatio, background, overlay, opacity,
// offset, rotation, scale, clipShape, shadow, blendMode, layoutPriority, id, and the
// inherited font, foreground (foregroundAcross: one gradient over a group), lineLimit,
// minimumScaleFactor, multilineTextAlignment. Parts that move between passes:
// Animated, kept in a Motion (see Motion.h).
//
// Layout follows the declarative framework the tiles were designed in: a size is
// proposed, each view chooses its own; stacks serve their least flexible children
// first; spacers take what is left; text shrinks to its minimum scale factor and
// then ends with an ellipsis. Defaults: stack spacing 8, spacer minimum 8,
// padding 16, shapes 10 x 10 when asked for their ideal size.

#include "kit/Drawing.h"
#include "kit/Env.h"
#include "kit/Fill.h"
#include "kit/Font.h"
#include "kit/Layout.h"
#include "kit/Motion.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
