// A page's store of fonts (TPageHost::Fonts): one font object per face, size, style, colour and
// encoding.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser/Parser.h"
#include "platform/Font.h"

namespace Quire {

inline constexpr std::array<int32_t, 6> FontSizes{8, 10, 12, 14, 18, 24};

class TFontCache {
 public:
  TFontCache();
  ~TFontCache();
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;

  // The encoding is the page's: pages of either encoding share the cache, never a font.
  Platform::TFont* FindFont(std::string_view name, int32_t size, Platform::TFontStyles style,
                            Platform::TColor color,
                            Platform::TTextEncoding encoding = Platform::teWindows1252) const;
  Platform::TFont* GetFont(std::string_view name, int32_t size, Platform::TFontStyles style,
                           Platform::TColor color,
                           Platform::TTextEncoding encoding = Platform::teWindows1252);
  // In the encoding of `base`.
  Platform::TFont* FontByParams(const Platform::TFont& base, const Parser::THTMLParams& params);
  void SetDefaultFont(std::string_view name, int32_t size, Platform::TFontStyles style);

  // In creation order; owned by the cache.
  const std::vector<std::unique_ptr<Platform::TFont>>& Fonts() const;

 private:
  struct TIndex;
  std::vector<std::unique_ptr<Platform::TFont>> FFonts;
  std::unique_ptr<TIndex> Index;  // key -> font, beside the creation-ordered list
};

}  // namespace Quire
