// The inline markup of skin texts: runs with their font, colour, underline and link.
#include <gtest/gtest.h>

#include "kit/markup.h"

namespace {

TEST(Markup, TagsStyleTheTextUpToTheirCloser) {
  // Each {a} opens a link numbered in order of appearance. Text outside a link has link -1.
  const MarkupText m = ParseMarkup(L"By installing, you agree to the {a}Privacy Policy{/a} and {a}Terms{/a}");
  ASSERT_EQ(m.runs.size(), 4u);
  EXPECT_EQ(m.runs[0].text, L"By installing, you agree to the ");
  EXPECT_EQ(m.runs[0].link, -1);
  EXPECT_EQ(m.runs[1].text, L"Privacy Policy");
  EXPECT_EQ(m.runs[1].link, 0);
  EXPECT_EQ(m.runs[2].link, -1);
  EXPECT_EQ(m.runs[3].text, L"Terms");
  EXPECT_EQ(m.runs[3].link, 1);
  ASSERT_EQ(m.links.size(), 2u);
  // {a} with no target records an empty string.
  EXPECT_EQ(m.links[0], L"");

  // Six-digit colours get a full alpha byte, so #FF0000 becomes 0xFFFF0000. After {/c} the colour
  // is gone and only the font remains, and after {/f} neither remains.
  const MarkupText n = ParseMarkup(L"{f 3}{c #FF0000}red {u}under{/u}{/c} plain{/f} end");
  ASSERT_EQ(n.runs.size(), 4u);
  EXPECT_EQ(n.runs[0], (MarkupRun{L"red ", 3, 0xFFFF0000u, false, -1}));
  EXPECT_EQ(n.runs[1], (MarkupRun{L"under", 3, 0xFFFF0000u, true, -1}));
  EXPECT_EQ(n.runs[2], (MarkupRun{L" plain", 3, std::nullopt, false, -1}));
  EXPECT_EQ(n.runs[3], (MarkupRun{L" end", std::nullopt, std::nullopt, false, -1}));
}

TEST(Markup, NestedFontsAndColoursReturnToTheOuterOne) {
  // An eight-digit colour keeps its own alpha: #AA112233 becomes 0xAA112233.
  const MarkupText m = ParseMarkup(L"{c #AA112233}{f 1}a{f 2}b{/f}c{/f}{c #445566}d{/c}e{/c}");
  ASSERT_EQ(m.runs.size(), 5u);
  EXPECT_EQ(m.runs[0].font, 1);
  EXPECT_EQ(m.runs[1].font, 2);
  EXPECT_EQ(m.runs[2].font, 1);
  EXPECT_EQ(m.runs[3].color, 0xFF445566u);
  EXPECT_EQ(m.runs[4].color, 0xAA112233u);
  EXPECT_EQ(m.links.size(), 0u);
}

// Malformed tags stay literal, and closers without an opener vanish. In "{x {u}y{/u}" the stray
// "{x " is kept, yet the {u} after it is still parsed.
TEST(Markup, WhatIsNoTagStaysText) {
  struct Case {
    const wchar_t* in;
    const wchar_t* plain;
  } cases[] = {
      {L"100% {sure}", L"100% {sure}"},
      {L"{f x}bad font", L"{f x}bad font"},
      {L"{f -1}negative", L"{f -1}negative"},
      {L"{c red}bad colour", L"{c red}bad colour"},
      {L"open {a", L"open {a"},
      {L"{x {u}y{/u}", L"{x y"},
      {L"closers without openers {/f}{/c}{/a}{/u}stay quiet", L"closers without openers stay quiet"},
      {L"", L""},
      {L"{}", L"{}"},
  };
  // On failure, the length of the input is printed to identify the case.
  for (const Case& c : cases) EXPECT_EQ(MarkupPlainText(ParseMarkup(c.in)), c.plain) << std::wstring(c.in).size();
}

TEST(Markup, LinkTargetsAndUnclosedLinks) {
  // {a target} stores its target, and a link left unclosed runs to the end of the text.
  const MarkupText m = ParseMarkup(L"{a https://example.invalid/terms}terms{/a} {a}open to the end");
  ASSERT_EQ(m.links.size(), 2u);
  EXPECT_EQ(m.links[0], L"https://example.invalid/terms");
  ASSERT_EQ(m.runs.size(), 3u);
  EXPECT_EQ(m.runs[2].text, L"open to the end");
  EXPECT_EQ(m.runs[2].link, 1);
}

}  // namespace
