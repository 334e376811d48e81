// The two byte encodings a page may be written in, and how their bytes become characters.
// Strings stay bytes everywhere in the engine: tags, attributes and entities are ASCII in
// both encodings, so only measuring, drawing and the edges that hand text to a toolkit need
// to know what the bytes of a word stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

enum TTextEncoding : uint8_t { teWindows1252, teUtf8 };

// The mark a UTF-8 text may start with (U+FEFF).
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code point that a Windows-1252 byte stands for; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the code points of the same number.
char32_t Cp1252ToUnicode(unsigned char byte);

// Decodes the UTF-8 character starting at `p` (p < end) and moves `p` past it. A byte sequence
// that is not valid UTF-8 (a lone continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, a sequence cut short) gives U+FFFD for each of its maximal parts that could
// begin a valid sequence, as Unicode and the WHATWG decoders substitute: "\xE2\x82" followed by
// "A" is one U+FFFD and "A", "\xC0\xAF" is two. Never reads at or past `end`.
char32_t DecodeUtf8(const char*& p, const char* end);
// Whether every byte is below 0x80: the text reads the same in every encoding.
bool IsAscii(std::string_view text);
// Whether every character of the UTF-8 text is ASCII or one of U+00A0-U+00FF (Latin-1 without
// its controls), the characters a Latin face draws by itself.
bool IsLatin1(std::string_view utf8);

// The number of characters `text` holds in `encoding`: its bytes in Windows-1252, its code
// points in UTF-8 (each bad sequence counting as the one U+FFFD it stands for).
size_t CharacterCount(std::string_view text, TTextEncoding encoding);

// Appends the UTF-8 form of `cp` (a surrogate or a value past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// The UTF-16 form of `text` in `encoding`, written to `out`, which must have room for
// text.size() units (no encoding needs more units than bytes). Returns the units written.
size_t DecodeToUtf16(std::string_view text, TTextEncoding encoding, char16_t* out);

// The length of the longest start of text[from..] of at most `maxBytes` bytes that does not end
// inside a character (`from` on a character's start), or of its first character when that alone
// is longer: a cut always advances. Windows-1252 cuts anywhere.
size_t CharacterPiece(std::string_view text, size_t from, size_t maxBytes, TTextEncoding encoding);

// The first `count` characters of `s` in `encoding` (all of it when it holds fewer): a UTF-8
// text is cut before the lead byte of character count + 1, never inside a character.
std::string_view FirstCharacters(std::string_view s, size_t count, TTextEncoding encoding);

}  // namespace Platform
