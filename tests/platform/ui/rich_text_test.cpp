/*
 * Checks the rich text parser through plain text, styled runs and colour values, then the two ways
 * its work is reused. ParseRichText either returns new runs or fills a caller's buffer, and a Text
 * keeps its runs together with a version that shows when they were parsed again. Freshly parsed
 * runs serve as the reference in both reuse tests.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace dz {
namespace {

TEST(RichTextTest, StripKeepsOnlyThePlainText) {
  const struct {
    // A closing tag is dropped even when its opening tag was not understood, so
    // "<color=#GG0000>x</color>" loses only its end. In "<<b>>" the first "<" starts no known tag
    // and stays, "<b>" is removed, and the last ">" stays.
    const char* marked;
    const char* plain;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"<color=#FF0000>red</color>", "red"},
      {"<color=#FF000080>half</color>", "half"},
      {"<color=red>R</color> and <b>bold</b>", "R and bold"},
      {"<COLOR=Purple>Gold</Color>\n", "Gold\n"},
      {"<color=white>Collect</color>\n<color=green>10$</color>", "Collect\n10$"},
      {"<color=yellow><b>x</b></color>", "x"},
      {"<i>lean</i>", "lean"},
      // Unknown tags and unreadable colours stay literally.
      {"<size=20>big</size>", "<size=20>big</size>"},
      {"<color=#GG0000>x</color>", "<color=#GG0000>x"},
      {"<color=notacolour>x", "<color=notacolour>x"},
      {"<color=>x", "<color=>x"},
      {"a < b > c", "a < b > c"},
      // Unbalanced or unfinished markup.
      {"<b>open", "open"},
      {"close</b></color>", "close"},
      {"dangling <", "dangling <"},
      {"<color=red", "<color=red"},
      {"<<b>>", "<>"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripRichText(c.marked), c.plain) << c.marked;
}

TEST(RichTextTest, RunsCarryColourAndBoldAndNestedColoursRestore) {
  const Color base = Color::gray();
  const auto runs =
      ParseRichText("a<color=#0000FF>b<b><color=red>c</color>d</b></color>e</color>f", base);
  // Colours nest like a stack while bold is tracked apart: closing red returns to blue for "d",
  // which is still bold. Once blue closes, "e" is back to the base, and "f" joins it in one run
  // because the style is the same.
  const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1};
  const std::vector<TextRun> expected{
      {"a", base, false, false}, {"b", blue, false, false},  {"c", red, true, false},
      {"d", blue, true, false},  {"ef", base, false, false},  // a stray </color> keeps the base
  };
  EXPECT_EQ(runs, expected);
}

TEST(RichTextTest, ColourValues) {
  EXPECT_EQ(ParseRichTextColor("green"), (Color{0, 128.0f / 255.0f, 0, 1}));  // not pure green
  // Eight digits carry alpha in the last pair: hexadecimal 80 is 128, so 128/255.
  EXPECT_EQ(ParseRichTextColor("#00FF0080"), (Color{0, 1, 0, 128.0f / 255.0f}));
  // Five digits fit neither the six-digit nor the eight-digit form.
  EXPECT_FALSE(ParseRichTextColor("#00FF0"));
  EXPECT_FALSE(ParseRichTextColor(""));
}

// Parsing into a buffer that held another text's runs gives exactly the new text's runs:
// nothing of the old ones is left, in number, text or style.
TEST(RichTextTest, ParsingIntoAReusedBufferLeavesNothingOfTheOldRuns) {
  // The rows cover a buffer that shrinks, grows, keeps its run count but changes style, swaps long
  // text for short, becomes empty and starts empty.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"<b>a</b> b <i>c</i> <color=red>d</color>", "plain"},
      {"plain", "<b>a</b> b <i>c</i>"},
      {"<b>bold</b>", "<i>it</i>"},
      {"<color=red>long enough to leave the small string buffer</color>", "x"},
      {"x", ""},
      {"", "<color=green>10$</color>"},
  };
  for (const auto& c : cases) {
    std::vector<TextRun> buffer = ParseRichText(c.before, Color::white());
    ParseRichText(c.after, Color::white(), buffer);
    EXPECT_EQ(buffer, ParseRichText(c.after, Color::white())) << c.before << " -> " << c.after;
  }
}

// A text's runs are parsed again exactly when its text or colour has changed.
TEST(RichTextTest, ATextReparsesOnlyWhenItsTextOrColourChanges) {
  Engine engine;
  Text& label = engine.CreateObject("label").AddComponent<Text>();
  label.text = "<b>1</b>$";
  // Read before the steps so that the first parse is already counted and the "nothing" step has a
  // settled version to compare with.
  const int first = label.RunsVersion();
  const struct {
    const char* change;
    std::function<void()> act;
    bool isReparsed;
  } steps[] = {
      {"nothing", [] {}, false},
      {"the same text again", [&] { label.text = "<b>1</b>$"; }, false},
      {"a new text", [&] { label.text = "<b>2</b>$"; }, true},
      {"a new colour",
       [&] {
         // The base colour is stored in the runs themselves, so a new one makes them stale even
         // though the text is the same.
         label.color = Color{1, 0, 0, 1};
       },
       true},
      {"its size only", [&] { label.fontSize = 40; }, false},
      {"emptied", [&] { label.text.clear(); }, true},
  };
  int version = first;
  // The steps build on each other: "the same text again" is unchanged only because no earlier step
  // altered the label.
  for (const auto& step : steps) {
    step.act();
    // Read before Runs() is called, so RunsVersion() has to notice a pending change by itself.
    const int now = label.RunsVersion();
    EXPECT_EQ(now != version, step.isReparsed) << step.change;
    // Compared on the steps without a reparse too, where runs kept by mistake would show up as
    // stale.
    EXPECT_EQ(std::vector<TextRun>(label.Runs().begin(), label.Runs().end()),
              ParseRichText(label.text, label.color))
        << step.change;
    version = now;
  }
}

}  // namespace
}  // namespace dz
