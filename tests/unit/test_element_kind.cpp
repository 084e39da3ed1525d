// The element kinds and line styles against the keywords project files hold:
// every value goes to its keyword and back, and any other text names no
// built-in kind and no style.
#include <gtest/gtest.h>

#include "model/element_kind.h"
#include "model/model.h"

#include <iterator>
#include <string>
#include <string_view>

namespace {

struct KindCase {
    ElementKind kind;
    std::string_view keyword;  // as a project file spells it
};

const KindCase kindCases[] = {
    {ElementKind::Line, "Linie"},
    {ElementKind::Rectangle, "Rechteck"},
    {ElementKind::Point, "Punkt"},
    {ElementKind::Text, "Text"},
    {ElementKind::Symbol, ""},
};

TEST(ElementKindTest, EveryKindGoesToItsKeywordAndBack) {
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(std::string(c.keyword));
        EXPECT_EQ(kindKeyword(c.kind), c.keyword);
        EXPECT_EQ(elementKindOf(kindKeyword(c.kind)), c.kind);
        EXPECT_EQ(isBuiltInKind(c.keyword), c.kind != ElementKind::Symbol);
        DrawingElement e;
        e.kind = std::string(c.keyword);
        EXPECT_EQ(kindOf(e), c.kind);
    }
    // The built-in list holds each kind but Symbol once, in declaration order.
    ASSERT_EQ(std::size(builtInKinds), std::size(kindCases) - 1);
    for (size_t i = 0; i < std::size(builtInKinds); ++i) EXPECT_EQ(builtInKinds[i], kindCases[i].kind);
}

TEST(ElementKindTest, AnyOtherKindTextIsASymbol) {
    // Exact match only: letter case, blanks and the style keywords do not count.
    for (std::string_view text : {"linie", "TEXT", "Punkt ", " Rechteck", "Widerstand", "PunktPunkt", "Linie\r"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(elementKindOf(text), ElementKind::Symbol);
        EXPECT_FALSE(isBuiltInKind(text));
    }
}

struct StyleCase {
    LineStyle style;
    std::string_view keyword;
    int dotStyle;  // the tool windows' and the settings' number
};

const StyleCase styleCases[] = {
    {LineStyle::Solid, "Linie", 0},
    {LineStyle::Dotted, "PunktPunkt", 1},
    {LineStyle::DashDot, "PunktStrich", 2},
    {LineStyle::Dashed, "StrichStrich", 3},
};

TEST(LineStyleKeywordTest, EveryStyleGoesToItsKeywordAndNumberAndBack) {
    ASSERT_EQ(std::size(lineStyles), std::size(styleCases));
    for (size_t i = 0; i < std::size(styleCases); ++i) {
        const StyleCase& c = styleCases[i];
        SCOPED_TRACE(std::string(c.keyword));
        EXPECT_EQ(lineStyles[i], c.style);
        EXPECT_EQ(lineStyleKeyword(c.style), c.keyword);
        EXPECT_EQ(lineStyleFromKeyword(lineStyleKeyword(c.style)), c.style);
        EXPECT_EQ(dotStyleNumber(c.style), c.dotStyle);
        EXPECT_EQ(lineStyleOfDotStyle(dotStyleNumber(c.style)), c.style);
    }
}

TEST(LineStyleKeywordTest, AnyOtherTextNamesNoStyle) {
    for (std::string_view text : {"", "linie", "punktpunkt", "PunktPunkt ", "Punkt", "Strich", "Rechteck", "gerade"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(lineStyleFromKeyword(text).has_value());
    }
    // A dot style number outside 1..3 is no dots at all.
    for (int n : {-1, 0, 4, 100}) EXPECT_EQ(lineStyleOfDotStyle(n), LineStyle::Solid) << n;
}

}  // namespace
