#include "writer/MaterialNameTable.h"

#include "MemoryRenderStyle.h"

#include <gtest/gtest.h>

namespace {

using namespace Orvex;

// Counts how often the table asks for the style's name.
class CountingStyle : public MemoryRenderStyle {
public:
    using MemoryRenderStyle::MemoryRenderStyle;
    UTF16String Name() const override {
        ++nameRequests;
        return MemoryRenderStyle::Name();
    }
    mutable int nameRequests = 0;
};

// A style is named once and keeps its name; the generator has then handed
// out that name once only, so the next style of the same name gets the
// first variant.
TEST(MaterialNameTable, StyleIsNamedOnceAndKeepsItsName) {
    MaterialNameTable table;
    CountingStyle steel("s1", L"Steel");
    CountingStyle otherSteel("s2", L"Steel");
    EXPECT_EQ(table.GetMaterialName(&steel).Str(), "Steel");
    EXPECT_EQ(table.GetMaterialName(&steel).Str(), "Steel");
    EXPECT_EQ(steel.nameRequests, 1);
    EXPECT_EQ(table.GetMaterialName(&otherSteel).Str(), "Steel_1");
    EXPECT_EQ(table.GetMaterialName(&steel).Str(), "Steel");
}

// A host may free a run's styles after the run and make the next run's at
// the same addresses: a forgotten style is named afresh, and never with a
// name handed out before.
TEST(MaterialNameTable, ForgottenStylesAreNamedAfresh) {
    MaterialNameTable table;
    CountingStyle style("s1", L"Red");
    EXPECT_EQ(table.GetMaterialName(&style).Str(), "Red");
    table.ForgetStyles();
    style.name = UTF16String(L"Blue");
    EXPECT_EQ(table.GetMaterialName(&style).Str(), "Blue");
    table.ForgetStyles();
    style.name = UTF16String(L"Red");
    EXPECT_EQ(table.GetMaterialName(&style).Str(), "Red_1");
}

// A style with no name, no diffuse colour and an empty id would otherwise be
// written as "newmtl " with nothing after it, and share that with every
// other such style.
TEST(MaterialNameTable, EmptyCandidateIsNamedUnnamed) {
    MaterialNameTable table;
    MemoryRenderStyle first("", L"");
    MemoryRenderStyle second("", L"");
    EXPECT_EQ(table.GetMaterialName(&first).Str(), "unnamed");
    EXPECT_EQ(table.GetMaterialName(&second).Str(), "unnamed_1");
}

TEST(MaterialNameTable, CandidatesFromNameColourAndId) {
    const struct {
        const char* id;
        const wchar_t* name;
        bool hasDiffuse;
        Color diffuse;
        const char* expected;
    } cases[] = {
        {"s", L"Brushed Steel", true, Color(1, 0, 0), "Brushed_Steel"},
        {"s", L"", true, Color(1.0, 0.0, 0.0), "255,0,0"},
        {"s", L"", true, Color(0.2, 0.5, 1.0), "51,128,255"},
        {"style 7", L"", false, Color(), "style_7"},
        {"s", L"Tab\tand\nnewline\x7F", false, Color(), "Tab_and_newline_"},
        {"s", L"Stahl gebürstet", false, Color(), "Stahl_gebürstet"},
    };
    for (const auto& c : cases) {
        MaterialNameTable table;
        MemoryRenderStyle style(c.id, c.name);
        if (c.hasDiffuse) {
            style.diffuse = c.diffuse;
        }
        EXPECT_EQ(table.GetMaterialName(&style).Str(), c.expected) << c.expected;
    }
}

} // namespace
