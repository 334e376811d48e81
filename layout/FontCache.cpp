/*
 * Hands out shared font objects, creating one only when no cached font has the same name, size,
 * style, colour and encoding. A vector owns the fonts in creation order, and a hash set of raw
 * pointers beside it makes the lookup fast. FontByParams turns tag parameters into such a key and
 * goes through GetFont, which searches with FindFont before it adds to both containers.
 */
#include "layout/FontCache.h"

#include <algorithm>
#include <unordered_set>

namespace Quire {

namespace {

// Name is only a view, so a key must not outlive the string it looks at.
struct TFontKey {
  std::string_view Name;
  int32_t Size;
  uint8_t Style;
  Platform::TColor Color;
  Platform::TTextEncoding Encoding;
};

TFontKey KeyOf(const Platform::TFont* font) {
  return {font->GetName(), font->GetSize(), font->GetStyle().Mask(), font->GetColor(), font->GetEncoding()};
}

// With is_transparent here and in TKeyEqual, find takes a TFontKey directly and no font is built
// just to search.
struct TKeyHash {
  using is_transparent = void;
  size_t operator()(const TFontKey& k) const {
    size_t h = std::hash<std::string_view>{}(k.Name);
    // Shifted fields can overlap, which costs at most a collision: TKeyEqual still compares each
    // field.
    const uint64_t rest =
        (uint64_t(uint32_t(k.Size)) << 32) ^ (uint64_t(k.Color) << 5) ^ (uint64_t(k.Encoding) << 4) ^ k.Style;
    return h ^ (std::hash<uint64_t>{}(rest) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  }
  size_t operator()(const Platform::TFont* f) const { return (*this)(KeyOf(f)); }
};

struct TKeyEqual {
  using is_transparent = void;
  static bool Same(const TFontKey& a, const TFontKey& b) {
    return a.Size == b.Size && a.Style == b.Style && a.Color == b.Color && a.Encoding == b.Encoding &&
           a.Name == b.Name;
  }
  bool operator()(const TFontKey& a, const Platform::TFont* b) const { return Same(a, KeyOf(b)); }
  bool operator()(const Platform::TFont* a, const TFontKey& b) const { return Same(KeyOf(a), b); }
  bool operator()(const Platform::TFont* a, const Platform::TFont* b) const {
    return Same(KeyOf(a), KeyOf(b));
  }
};

}  // namespace

// Keys are unique, so the one match of the index is the first match of the creation-ordered list.
// The index hashes the fonts' own attributes: cached fonts are never changed.
struct TFontCache::TIndex {
  std::unordered_set<Platform::TFont*, TKeyHash, TKeyEqual> Fonts;
};

TFontCache::TFontCache() : Index(std::make_unique<TIndex>()) {}

// Defined here because destroying Index needs the complete TIndex.
TFontCache::~TFontCache() = default;

Platform::TFont* TFontCache::FindFont(std::string_view name, int32_t size, Platform::TFontStyles style,
                                      Platform::TColor color, Platform::TTextEncoding encoding) const {
  auto it = Index->Fonts.find(TFontKey{name, size, style.Mask(), color, encoding});
  return it == Index->Fonts.end() ? nullptr : *it;
}

Platform::TFont* TFontCache::GetFont(std::string_view name, int32_t size, Platform::TFontStyles style,
                                     Platform::TColor color, Platform::TTextEncoding encoding) {
  if (Platform::TFont* found = FindFont(name, size, style, color, encoding)) return found;
  auto font = std::make_unique<Platform::TFont>();
  font->SetName(std::string(name));
  font->SetSize(size);
  font->SetStyle(style);
  font->SetColor(color);
  font->SetEncoding(encoding);
  Platform::TFont* raw = font.get();
  // The attributes are set before the insert below, which hashes them. If that insert throws,
  // pop_back destroys the new font, so list and index still agree.
  FFonts.push_back(std::move(font));
  try {
    Index->Fonts.insert(raw);
  } catch (...) {
    FFonts.pop_back();
    throw;
  }
  return raw;
}

Platform::TFont* TFontCache::FontByParams(const Platform::TFont& base, const Parser::THTMLParams& params) {
  std::string face = base.GetName();
  // Without SIZE the result is FontSizes[1], 10, whatever the size of base. SIZE 9 is clamped to
  // index 5, giving 24; SIZE 0 gives 8.
  int64_t sizeNumber = 2;
  Platform::TColor color = base.GetColor();
  for (const Parser::THTMLParam& param : params) {  // keys arrive upper-cased
    if (param.Key() == "FACE")
      face = param.Value();
    else if (param.Key() == "SIZE")
      sizeNumber = param.IntValue();
    else if (param.Key() == "COLOR")
      color = param.ColorValue() & 0xFFFFFF;
  }
  // In 64 bits: SIZE may be the smallest 32-bit number.
  const int64_t index = std::clamp<int64_t>(sizeNumber - 1, 0, int64_t(FontSizes.size()) - 1);
  return GetFont(face, FontSizes[size_t(index)], base.GetStyle(), color, base.GetEncoding());
}

void TFontCache::SetDefaultFont(std::string_view, int32_t, Platform::TFontStyles) {}

// A later GetFont may grow this vector and invalidate iterators into it; the font objects
// themselves stay put.
const std::vector<std::unique_ptr<Platform::TFont>>& TFontCache::Fonts() const {
  return FFonts;
}

}  // namespace Quire
