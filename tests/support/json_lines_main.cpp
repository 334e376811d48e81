// json-lines: JSON on standard input, written one value per line (support/JsonLines.h) to
// standard output, as the expected dumps in the tree are kept. Status 1 for a text that is not JSON.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "support/JsonLines.h"

int main() {
  const std::string in{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const auto out = VellumTest::JsonLines(in);
  if (!out) {
    std::fputs("json-lines: not a JSON value\n", stderr);
    return 1;
  }
  std::fwrite(out->data(), 1, out->size(), stdout);
  return 0;
}
