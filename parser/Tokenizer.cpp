// Splitting a text into words at a one-character separator.
#include "parser/Parser.h"

namespace Parser {

TTokenizer::TTokenizer(std::string_view text, std::string_view separator)
    : Text(text), Separator(separator) {}

bool TTokenizer::HasMoreTokens() const {
  return Position <= Text.size();
}

std::string TTokenizer::NextToken() {
  return std::string(NextTokenView());
}

std::string_view TTokenizer::NextTokenView() {
  // The separator is compared with one character at a time, so a longer (or empty) one never
  // matches and the whole text is one token.
  const bool canMatch = Separator.size() == 1;
  const char sep = canMatch ? Separator[0] : '\0';
  const auto isSeparator = [&](size_t i) { return canMatch && Text[i] == sep; };

  size_t i = Position - 1;
  while (i < Text.size() && isSeparator(i)) ++i;
  const size_t start = i;
  while (i < Text.size() && !isSeparator(i)) ++i;
  const size_t end = i;
  while (i < Text.size() && isSeparator(i)) ++i;
  Position = i + 1;
  return std::string_view(Text).substr(start, end - start);
}

}  // namespace Parser
