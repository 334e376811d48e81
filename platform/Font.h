// The framework's font: face, size in points, style set and colour, published by name, and the
// encoding of the texts drawn in it (the page's: the bytes of a word mean nothing without it).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/Encoding.h"
#include "platform/TypInfo.h"
#include "platform/Types.h"

namespace Platform {

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle, element n in bit n.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) Bits |= uint8_t(1u << s);
  }
  static constexpr TFontStyles FromMask(uint8_t mask) {
    TFontStyles s;
    s.Bits = mask & 0x0F;
    return s;
  }
  constexpr bool Contains(TFontStyle s) const { return (Bits >> s) & 1u; }
  constexpr uint8_t Mask() const { return Bits; }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  uint8_t Bits = 0;
};

const TTypeInfo& TypeInfoFontStyle();   // enumeration fsBold .. fsStrikeOut
const TTypeInfo& TypeInfoFontStyles();  // set of TFontStyle

// What a backend keeps beside a font (Qt caches a QFont here). Dropped whenever the font changes.
class TFontHandle {
 public:
  virtual ~TFontHandle() = default;
};

class TFont : public TPersistent {
 public:
  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& GetName() const { return Name; }
  void SetName(std::string name);
  int32_t GetSize() const { return Size; }
  void SetSize(int32_t size);
  TFontStyles GetStyle() const { return Style; }
  void SetStyle(TFontStyles style);
  TColor GetColor() const { return Color; }
  void SetColor(TColor color);
  TTextEncoding GetEncoding() const { return Encoding; }
  void SetEncoding(TTextEncoding encoding);

  // Takes over face, size, style, colour and encoding.
  void Assign(const TFont& source);

  TFontHandle* GetHandle() const { return Handle.get(); }
  void SetHandle(std::unique_ptr<TFontHandle> handle) const { Handle = std::move(handle); }

  // Published: Name (string), Size (integer), Color (integer), Style (set of TFontStyle).
  const TPropInfo* FindPublishedProp(std::string_view name) const override;
  int64_t GetOrdPropValue(const TPropInfo& info) const override;
  void SetOrdPropValue(const TPropInfo& info, int64_t value) override;
  Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const override;
  void SetPropVariant(const TPropInfo& info, const Variant& value) override;
  TPersistent* GetObjectPropValue(const TPropInfo& info) const override;

 private:
  std::string Name = "Arial";
  int32_t Size = 10;
  TFontStyles Style;
  TColor Color = 0;
  TTextEncoding Encoding = teWindows1252;
  mutable std::unique_ptr<TFontHandle> Handle;
};

}  // namespace Platform
