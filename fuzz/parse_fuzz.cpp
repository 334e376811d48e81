// Arbitrary bytes through the whole parser unit: line cutting, ParseHTML, every reader of
// every attribute, the block search, a cursor walk, the tokenizer and entity decoding, and the
// words of a UTF-8 page (one that starts with the byte order mark) decoded, counted and cut into
// pieces by character. Besides memory errors it traps on results that break the documented
// shape of a document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "parser/Parser.h"
#include "platform/Classes.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsTrimmedText(std::string_view s) {
  return !s.empty() && static_cast<unsigned char>(s.front()) > 32 &&
         static_cast<unsigned char>(s.back()) > 32;
}

bool HasLowerAToZ(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

void ReadParam(const Parser::THTMLParam& p) {
  Check(!HasLowerAToZ(p.Key()));
  Check(p.lValue().size() <= 32000);
  const std::string value = p.Value();
  Check(value.size() == p.lValue().size() && !HasLowerAToZ(value));
  volatile int32_t sink = p.IntValue();
  (void)sink;
  const Parser::TSizeInfo size = p.GetSizeValue();
  Check(size.SizeType != Parser::stPortion);
  if (size.SizeType == Parser::stBest) Check(size.Size == 0);
  if (size.SizeType == Parser::stPercent) Check(size.Size >= 1 && size.Size <= 100);
  Check(p.VAlign() <= Parser::vaBottom);
  Check(p.HAlign() <= Parser::haRight);
  const uint32_t color = p.ColorValue();
  Check(color == 0 || (color >> 24) == 0xFF);
}

// What the Qt edge and the fixed metrics do with a word: count its characters, decode it to
// UTF-16 and cut it into pieces that never end inside a character.
void DecodeWord(std::string_view word, Platform::TTextEncoding encoding) {
  const size_t count = Platform::CharacterCount(word, encoding);
  Check(count <= word.size() && count * 4 >= word.size());
  std::u16string units(word.size(), u'\0');
  const size_t written = Platform::DecodeToUtf16(word, encoding, units.data());
  Check(written >= count && written <= word.size());
  for (size_t max : {size_t(1), size_t(3), size_t(7)}) {
    size_t pos = 0, pieces = 0;
    while (pos < word.size()) {
      const size_t piece = Platform::CharacterPiece(word, pos, max, encoding);
      Check(piece > 0 && piece <= std::max<size_t>(max, 4) && pos + piece <= word.size());
      pieces += Platform::CharacterCount(word.substr(pos, piece), encoding);
      pos += piece;
    }
    Check(pieces == count);
  }
}

void WalkDocument(const Parser::TParsedHTML& doc) {
  const Platform::TTextEncoding encoding = doc.GetEncoding();
  const int32_t count = doc.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const Parser::THTMLTag& item = doc.GetItem(i);
    const bool script = dynamic_cast<const Parser::THTMLScript*>(&item) != nullptr;
    if (const Parser::THTMLParams* params = item.Params()) {
      Check(!script && !HasLowerAToZ(item.Tag()));
      for (int32_t k = 0; k < params->GetCount(); ++k) {
        const std::string& key = params->GetItem(k).Key();
        Check(key.empty() || IsTrimmedText(key));
        ReadParam(params->GetItem(k));
      }
      const int32_t close = doc.FindCloseTag(item.Tag(), i);
      Check(close >= i && close <= count);
    } else {
      Check(IsTrimmedText(item.Tag()) && !item.CloseTag());
      // Words as the builder cuts them, each decoded.
      Parser::TTokenizer words(item.Tag(), " ");
      while (words.HasMoreTokens()) {
        const std::string_view word = words.NextTokenView();
        Check(word.find(' ') == std::string_view::npos);
        const std::string plain = Parser::HTMLToPlain(word, encoding);
        Check(plain.size() <= word.size());
        DecodeWord(plain, encoding);
      }
    }
  }

  // A cursor over everything, forward with a jump to the close of every tag it meets.
  Parser::TParsedHTMLStream stream(doc, -1, -1);
  int32_t steps = 0;
  while (!stream.Eof()) {
    const int32_t at = stream.Position;
    const Parser::THTMLTag& item = stream.Next();
    if (item.Params() && (steps++ & 1)) {
      stream.Position = at;
      stream.SeekToCloseTag();
      Check(stream.Position >= at);
      stream.Position = std::min(stream.Position + 1, count);
    }
  }
  if (count > 0) {
    Check(&stream.Prev() == &doc.GetItem(count - 1));
    const auto block = doc.GetTagBlockStream(doc.GetItem(0).Tag(), 0);
    while (!block->Eof()) block->Next();
    const auto copy = block->Duplicate(-1, -1);
    Check(copy->EndIndex == count - 1);
  }
  try {
    doc.GetItem(count);
    Check(false);
  } catch (const Platform::EListError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = Platform::SplitLines(bytes);
  for (const std::string& line : lines)
    Check(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);

  const auto doc = Parser::ParseHTML(lines);
  WalkDocument(*doc);

  // The builder also cuts tags and text on its own.
  const auto tag = Parser::THTMLTag::CreateTag(bytes);
  for (const Parser::THTMLParam& p : *tag->Params()) ReadParam(p);
  Check(Parser::THTMLTag::Create(bytes)->Params() == nullptr);

  if (size > 0) {
    Parser::TTokenizer tokens(bytes.substr(1), bytes.substr(0, 1));
    size_t n = 0;
    while (tokens.HasMoreTokens()) {
      tokens.NextToken();
      Check(++n <= size);
    }
  }
  int32_t value = 0;
  Parser::StrToIntChecked(bytes, value);
  Check(Parser::HTMLToPlain(bytes).size() <= size);
  Check(Parser::HTMLToPlain(bytes, Platform::teUtf8).size() <= size);
  DecodeWord(bytes, Platform::teUtf8);
  return 0;
}
