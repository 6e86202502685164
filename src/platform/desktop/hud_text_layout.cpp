/*
 * Wraps rich text to a width in two passes. Tokenise cuts each run into words, spaces and line
 * breaks; LayOutText then gathers neighbouring word tokens, even from different runs, into one
 * word and feeds a LineBuilder. The builder holds spaces back until it knows whether the next word
 * stays on the line. Tokens only point into the caller's runs, which must stay alive during the
 * call, while the resulting pieces own copies of their text.
 */
#include "platform/desktop/hud_text_layout.h"

namespace dz::desktop {
namespace {

enum class TokenKind { Word, Space, LineBreak };

// A stretch of one run: a word (or the part of a word in that run), spaces, or a line break.
struct Token {
  TokenKind kind;
  const TextRun* run;
  std::string_view text;
};

// A token never crosses a run, so it has one style. "a\nb  c" gives the word "a", a line break,
// the word "b", one token of two spaces, and the word "c".
std::vector<Token> Tokenise(std::span<const TextRun> runs) {
  std::vector<Token> tokens;
  for (const TextRun& run : runs) {
    const std::string_view text = run.text;
    size_t start = 0;
    while (start < text.size()) {
      const char c = text[start];
      const TokenKind kind =
          c == '\n' ? TokenKind::LineBreak : (c == ' ' ? TokenKind::Space : TokenKind::Word);
      size_t end = start + 1;
      // A line break stays one character long, so "\n\n" makes two tokens and leaves an empty
      // line.
      if (kind != TokenKind::LineBreak) {
        while (end < text.size() && text[end] != '\n' &&
               (text[end] == ' ') == (kind == TokenKind::Space)) {
          ++end;
        }
      }
      tokens.push_back(Token{kind, &run, text.substr(start, end - start)});
      start = end;
    }
  }
  return tokens;
}

class LineBuilder {
 public:
  LineBuilder(float maxWidth, const MeasureText& measure)
      : maxWidth_(maxWidth), measure_(measure) {}

  void Space(const Token& token) { pendingSpaces_.push_back(token); }

  void LineBreak() {
    pendingSpaces_.clear();  // spaces at the end of a line take no room
    EndLine();
  }

  // One word: its parts follow each other without a space (a colour may change midway).
  void Word(std::span<const Token> parts) {
    float wordWidth = 0;
    for (const Token& part : parts) wordWidth += Measure(part);
    float spaceWidth = 0;
    for (const Token& space : pendingSpaces_) spaceWidth += Measure(space);
    // With maxWidth_ 100, x_ 60, a space of 5 and a word of 40, the sum is 105, so the word moves
    // down and the space is dropped. Without hasWord_, an overlong first word would leave an empty
    // line above itself.
    if (hasWord_ && x_ + spaceWidth + wordWidth > maxWidth_) {
      pendingSpaces_.clear();
      EndLine();
    }
    for (const Token& space : pendingSpaces_) Emit(space);
    pendingSpaces_.clear();
    for (const Token& part : parts) Emit(part);
    hasWord_ = true;
  }

  // EndLine has stored the earlier lines, so only the open one is added. The layout is moved out,
  // so call this once, last.
  TextLayout Finish(bool isEmpty) {
    if (!isEmpty) layout_.lineWidths.push_back(x_);
    return std::move(layout_);
  }

 private:
  float Measure(const Token& token) const {
    return measure_(token.text, token.run->bold, token.run->italic);
  }

  void EndLine() {
    layout_.lineWidths.push_back(x_);
    ++line_;
    x_ = 0;
    hasWord_ = false;
  }

  void Emit(const Token& token) {
    const float width = Measure(token);
    const TextRun& run = *token.run;
    TextPiece* last = layout_.pieces.empty() ? nullptr : &layout_.pieces.back();
    // Tokens of the same line and style join one piece, whose width is the sum of the separately
    // measured parts.
    if (last && last->line == line_ && last->color == run.color && last->bold == run.bold &&
        last->italic == run.italic) {
      last->text += token.text;
      last->width += width;
    } else {
      layout_.pieces.push_back(
          TextPiece{std::string(token.text), run.color, run.bold, run.italic, line_, x_, width});
    }
    x_ += width;
  }

  float maxWidth_;
  // Held by reference, so the measuring function must outlive the builder.
  const MeasureText& measure_;
  TextLayout layout_;
  std::vector<Token> pendingSpaces_;
  int line_ = 0;
  float x_ = 0;
  bool hasWord_ = false;  // the line holds a word, so the next one may go to a new line
};

}  // namespace

TextLayout LayOutText(std::span<const TextRun> runs, float maxWidth, const MeasureText& measure) {
  const std::vector<Token> tokens = Tokenise(runs);
  LineBuilder lines(maxWidth, measure);
  for (size_t i = 0; i < tokens.size();) {
    switch (tokens[i].kind) {
      case TokenKind::Space:
        lines.Space(tokens[i++]);
        break;
      case TokenKind::LineBreak:
        lines.LineBreak();
        ++i;
        break;
      case TokenKind::Word: {
        size_t end = i + 1;
        while (end < tokens.size() && tokens[end].kind == TokenKind::Word) ++end;
        lines.Word(std::span(tokens).subspan(i, end - i));
        i = end;
        break;
      }
    }
  }
  return lines.Finish(tokens.empty());
}

}  // namespace dz::desktop
