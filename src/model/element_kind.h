// What an element is and how its lines are drawn, as types, and the keywords
// a project file spells them with. The keywords are written here and nowhere
// else: everything else asks these conversions, so a file written today reads
// the same tomorrow and no two places can disagree on a spelling.
#pragma once
#include <optional>
#include <string_view>

// The four built-in kinds, in the order the catalogue lists their tools, and
// Symbol for every other kind text (the element then names its symbol folder).
enum class ElementKind { Line, Rectangle, Point, Text, Symbol };

inline constexpr ElementKind builtInKinds[] = {ElementKind::Line, ElementKind::Rectangle, ElementKind::Point,
                                               ElementKind::Text};

// The keyword of a built-in kind; "" for Symbol, which has none of its own.
constexpr std::string_view kindKeyword(ElementKind kind) {
    switch (kind) {
    case ElementKind::Line: return "Linie";
    case ElementKind::Rectangle: return "Rechteck";
    case ElementKind::Point: return "Punkt";
    case ElementKind::Text: return "Text";
    case ElementKind::Symbol: break;
    }
    return {};
}

// The kind a kind text names: exact, letter case included; any other text
// ("" too) is a symbol's folder name.
constexpr ElementKind elementKindOf(std::string_view text) {
    for (ElementKind kind : builtInKinds)
        if (text == kindKeyword(kind)) return kind;
    return ElementKind::Symbol;
}

// One of the four built-in keywords: a drawing tool's element or catalogue
// entry rather than a symbol.
constexpr bool isBuiltInKind(std::string_view text) { return elementKindOf(text) != ElementKind::Symbol; }

// The line styles of lines and rectangles. Solid is also what a tool
// without dots draws.
enum class LineStyle { Solid, Dotted, DashDot, Dashed };

inline constexpr LineStyle lineStyles[] = {LineStyle::Solid, LineStyle::Dotted, LineStyle::DashDot,
                                           LineStyle::Dashed};

constexpr std::string_view lineStyleKeyword(LineStyle style) {
    switch (style) {
    case LineStyle::Solid: return "Linie";
    case LineStyle::Dotted: return "PunktPunkt";
    case LineStyle::DashDot: return "PunktStrich";
    case LineStyle::Dashed: return "StrichStrich";
    }
    return {};
}

// The style a keyword names (exact); none for any other text. What an
// unknown style draws is the renderer's rule, what a window shows for it
// the window's.
constexpr std::optional<LineStyle> lineStyleFromKeyword(std::string_view text) {
    for (LineStyle style : lineStyles)
        if (text == lineStyleKeyword(style)) return style;
    return std::nullopt;
}

// The dot style of the tool windows and the settings: 1 dotted, 2 dash-dot,
// 3 dashed; 0 stands for solid (no dots).
constexpr int dotStyleNumber(LineStyle style) {
    switch (style) {
    case LineStyle::Dotted: return 1;
    case LineStyle::DashDot: return 2;
    case LineStyle::Dashed: return 3;
    case LineStyle::Solid: break;
    }
    return 0;
}

// The style of a dot style number; any number but 1..3 is solid.
constexpr LineStyle lineStyleOfDotStyle(int dotStyle) {
    for (LineStyle style : lineStyles)
        if (style != LineStyle::Solid && dotStyleNumber(style) == dotStyle) return style;
    return LineStyle::Solid;
}
