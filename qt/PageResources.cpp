/*
 * Decides whether a property value set by a page may reach Qt, by finding the files and images its
 * text could make Qt load. Check picks a path by the value's type; text goes through a scan that
 * collects candidate references as style sheet, mark-up and Markdown, raw and unescaped, and each
 * candidate is then checked on its own. Local names must resolve to regular files below the
 * folders fixed at construction, and data: images draw on a pixel budget that lasts from one call
 * to the next. A refusal is an exception, so the first bad reference ends the check.
 */
#include "qt/PageResources.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/TypInfo.h"

namespace QuireQt {

namespace {

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Zero, surrogates and values past 0x10FFFF become U+FFFD, so the output stays valid UTF-16; a
// code above 0xFFFF is appended as two QChars.
void AppendCodePoint(QString& out, uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  const char32_t c = char32_t(code);
  out += QString::fromUcs4(&c, 1);
}

// The text with a style sheet's escapes taken as the characters they stand for ("\2f " is "/").
QString CssUnescaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A backslash that ends the text escapes nothing and is kept.
    if (text[i] != u'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    qsizetype j = i + 1;
    uint32_t code = 0;
    int digits = 0;
    // Six digits at most keep the code within 24 bits, so the sum cannot overflow.
    while (j < text.size() && digits < 6 && IsHexDigit(text[j])) {
      code = code * 16 + uint32_t(QString(text[j]).toUInt(nullptr, 16));
      ++j;
      ++digits;
    }
    if (digits > 0) {
      // One blank after the digits belongs to the escape. In "\2f a" the digits give 2 * 16 + 15 =
      // 47, a slash, the blank is dropped, and the scan goes on at "a".
      if (j < text.size() && IsBlank(text[j])) ++j;
      AppendCodePoint(out, code);
    } else if (text[j] != u'\n') {
      out += text[j++];
    } else {
      // An escaped line feed joins two lines and leaves no character behind.
      ++j;
    }
    // The loop's own ++i then lands on j, the first character not yet used.
    i = j - 1;
  }
  return out;
}

// The text with mark-up's character references taken as their characters ("&#47;" is "/").
QString EntitiesDecoded(const QString& text) {
  if (!text.contains(u'&')) return text;
  static const struct {
    const char16_t* Name;
    char16_t Char;
  } named[] = {{u"amp", u'&'},   {u"lt", u'<'},   {u"gt", u'>'},  {u"quot", u'"'},
               {u"apos", u'\''}, {u"nbsp", 0xA0}, {u"sol", u'/'}, {u"period", u'.'}};
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
      continue;
    }
    const qsizetype semi = text.indexOf(u';', i + 1);
    // Without a semicolon within 12 characters the ampersand is plain text; this also bounds the
    // length of the name compared below.
    if (semi < 0 || semi - i > 12) {
      out += text[i];
      continue;
    }
    const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
    bool done = false;
    if (name.size() > 1 && name[0] == u'#') {
      bool ok = false;
      const uint code =
          (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      // A number that does not parse or overflows leaves done false, so the ampersand is copied as
      // it stands.
      if (ok) {
        AppendCodePoint(out, code);
        done = true;
      }
    } else {
      for (const auto& entity : named)
        if (name.compare(QStringView(entity.Name), Qt::CaseInsensitive) == 0) {
          out += QChar(entity.Char);
          done = true;
          break;
        }
    }
    // An unknown name costs just its ampersand, and the scan resumes right after it: "&x&lt;"
    // still gives "&x<".
    if (done)
      i = semi;
    else
      out += text[i];
  }
  return out;
}

// Markdown's backslash escapes of punctuation taken as the characters.
QString MarkdownUnescaped(const QString& text) {
  if (!text.contains(u'\\')) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Stepping over the backslash copies the next character without examining it, so two
    // backslashes give one.
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1].isPunct()) ++i;
    out += text[i];
  }
  return out;
}

bool StartsWithNoCase(QStringView text, QLatin1StringView prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Collects the references a text may make Qt read, each in every form Qt may read it in.
class TReferenceScan {
 public:
  explicit TReferenceScan(std::vector<QString>& out) : Out(out) {}

  // The same text is read in all three notations, since nothing here tells which one Qt will take
  // it for.
  void Text(const QString& text) {
    StyleSheet(text);
    Markup(text);
    Markdown(text);
  }

  // url(...) anywhere: an image, border-image, background or qproperty- value.
  void StyleSheet(const QString& text) {
    qsizetype from = 0;
    for (;;) {
      const qsizetype at = text.indexOf(QLatin1StringView("url("), from, Qt::CaseInsensitive);
      if (at < 0) break;
      qsizetype i = at + 4;
      while (i < text.size() && IsBlank(text[i])) ++i;
      qsizetype end;
      if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const QChar quote = text[i++];
        end = i;
        while (end < text.size() && text[end] != quote) end += text[end] == u'\\' ? 2 : 1;
        // An escape advances by two and can step past the end when the text stops at a backslash;
        // the bound brings it back.
        end = std::min(end, text.size());
      } else {
        // An unclosed url( takes the rest of the text as its value instead of being passed over.
        end = text.indexOf(u')', i);
        if (end < 0) end = text.size();
      }
      const QString value = text.mid(i, end - i);
      Add(value);
      Add(CssUnescaped(value));
      // The end lies at least four characters past the match, so each round moves forward.
      from = end;
    }
  }

  // Tags: src and background of any tag, href of a link (a linked style sheet), and the style
  // attribute's own url(...), after its character references.
  void Markup(const QString& text) {
    qsizetype i = 0;
    while ((i = text.indexOf(u'<', i)) >= 0) {
      ++i;
      const qsizetype nameStart = i;
      while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u':')) ++i;
      const QStringView tag = QStringView(text).mid(nameStart, i - nameStart);
      const bool link = tag.compare(QLatin1StringView("link"), Qt::CaseInsensitive) == 0;
      // A "<" ends the tag as well as a ">", so a tag left open does not swallow the next one.
      while (i < text.size() && text[i] != u'>' && text[i] != u'<') {
        if (IsBlank(text[i]) || text[i] == u'/') {
          ++i;
          continue;
        }
        const qsizetype keyStart = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'<')
          ++i;
        const QStringView key = QStringView(text).mid(keyStart, i - keyStart);
        qsizetype j = i;
        while (j < text.size() && IsBlank(text[j])) ++j;
        // An attribute without a value: i still stands at the end of the key, as j merely looked
        // ahead, and the next round reads on from there.
        if (j >= text.size() || text[j] != u'=') continue;
        i = j + 1;
        while (i < text.size() && IsBlank(text[i])) ++i;
        qsizetype valueStart = i, valueEnd;
        if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
          const QChar quote = text[i];
          valueStart = i + 1;
          valueEnd = text.indexOf(quote, valueStart);
          // An unclosed quote runs to the end of the text.
          if (valueEnd < 0) valueEnd = text.size();
          i = std::min(valueEnd + 1, text.size());
        } else {
          while (i < text.size() && !IsBlank(text[i]) && text[i] != u'>') ++i;
          valueEnd = i;
        }
        const QString value = text.mid(valueStart, valueEnd - valueStart);
        const auto is = [&](const char* name) {
          return key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
        };
        if (is("src") || is("background") || (link && is("href"))) {
          Add(value);
          Add(EntitiesDecoded(value));
        } else if (is("style")) {
          // Character references are decoded before url( is looked for, so "url&#40;a.png)" is
          // found as "url(a.png)".
          StyleSheet(EntitiesDecoded(value));
        }
      }
    }
  }

  // Images: ![alt](destination) and, when an image refers to a definition, every definition's
  // destination ([label]: destination).
  void Markdown(const QString& text) {
    bool byReference = false;
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1StringView("!["), i)) >= 0) {
      qsizetype j = i + 2;
      // Counts brackets to find the one that closes the alt text: in "![a [b] c](x.png)" the depth
      // goes 1, 2, 1, 0 and j ends at the parenthesis.
      int depth = 1;
      for (; j < text.size() && depth > 0; ++j) {
        if (text[j] == u'\\') {
          ++j;
        } else if (text[j] == u'[') {
          ++depth;
        } else if (text[j] == u']') {
          --depth;
        }
      }
      // Moves past the "![" alone, not the whole image, so that an image nested in the alt text is
      // found too.
      i += 2;
      if (depth > 0) continue;
      if (j < text.size() && text[j] == u'(') {
        Destination(text, j + 1);
      } else {
        byReference = true;
      }
    }
    if (!byReference) return;
    qsizetype at = 0;
    // Any "]:" is taken as a definition wherever it stands, which may collect more than Markdown
    // would use.
    while ((at = text.indexOf(QLatin1StringView("]:"), at)) >= 0) {
      at += 2;
      Destination(text, at);
    }
  }

  void Add(const QString& reference) {
    const QString r = reference.trimmed();
    // Comparing with the last entry drops a decoded form equal to the raw one just added; equal
    // references farther apart are both kept.
    if (!r.isEmpty() && (Out.empty() || Out.back() != r)) Out.push_back(r);
  }

 private:
  void Destination(const QString& text, qsizetype i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    qsizetype end;
    // Between angle brackets a destination may hold blanks, so it ends at ">" alone.
    if (i < text.size() && text[i] == u'<') {
      ++i;
      end = text.indexOf(u'>', i);
      if (end < 0) end = text.size();
    } else {
      int depth = 0;
      end = i;
      for (; end < text.size() && !IsBlank(text[end]); ++end) {
        if (text[end] == u'\\') {
          ++end;
          continue;
        }
        if (text[end] == u'(') ++depth;
        // A closing parenthesis ends the destination when none is open: "a(b).png)" goes to depth
        // 1, back to 0, and stops at the last one, giving "a(b).png".
        if (text[end] == u')' && depth-- == 0) break;
      }
      end = std::min(end, text.size());
    }
    const QString value = text.mid(i, end - i);
    Add(value);
    Add(EntitiesDecoded(MarkdownUnescaped(value)));
  }

  std::vector<QString>& Out;
};

// A quick way out for plain captions: every notation scanned for needs one of these characters, or
// an escape that could spell one. A new notation in the scan must have its opening character added
// here.
bool MayHoldReference(const QString& text) {
  for (const QChar c : text)
    if (c == u'(' || c == u'<' || c == u'[' || c == u'\\' || c == u'&') return true;
  return false;
}

std::string NativeName(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The name with every link resolved, or empty when it names nothing (errno tells why).
std::string Canonical(const std::string& name) {
  // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
  // deleter.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

TPageResources::TPageResources(const QStringList& folders) {
  for (const QString& folder : folders) {
    std::string canonical = Canonical(NativeName(folder));
    struct stat st;
    // A folder that does not resolve or is no directory is dropped silently and so allows nothing.
    if (canonical.empty() || ::stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // The closing slash makes the later prefix test stop at a folder's boundary: "/srv/a/" does
    // not match "/srv/ab/x.png". The root already ends in one.
    if (canonical.back() != '/') canonical += '/';
    Folders.push_back(QFile::decodeName(QByteArray::fromStdString(canonical)));
  }
}

// Always throws; the callers rely on this and go on after a failed condition without a return.
void TPageResources::Refuse(const QString& reference, const char* why) const {
  throw Platform::EPropertyError("Reference '" + Platform::OneLine(reference.toStdString()) +
                                 "' refused: " + why);
}

void TPageResources::Check(const char* property, const QVariant& value) {
  // Tested before the value is looked at and without regard to case, so no type or spelling lets a
  // page set its own folders.
  if (qstricmp(property, "ResourceFolders") == 0)
    throw Platform::EPropertyError("Property ResourceFolders is the application's, not the page's");
  switch (value.metaType().id()) {
    case QMetaType::QString:
      CheckText(value.toString());
      break;
    case QMetaType::QStringList:
      for (const QString& text : value.toStringList()) {
        // The entries of this one list are folders to search, not text, so they must resolve to
        // directories.
        if (qstricmp(property, "searchPaths") == 0)
          CheckFolder(text);
        else
          CheckText(text);
      }
      break;
    case QMetaType::QUrl:
      CheckReference(value.toUrl().toString());
      break;
    default:
      break;
  }
}

void TPageResources::CheckText(const QString& text) {
  if (!MayHoldReference(text)) return;
  std::vector<QString> references;
  TReferenceScan scan(references);
  scan.Text(text);
  // Escapes of a style sheet may spell any of the others.
  if (text.contains(u'\\')) {
    // Unescaping the whole text can reveal notation that the first scan could not see:
    // "\75rl(a.png)" becomes "url(a.png)".
    const QString unescaped = CssUnescaped(text);
    if (unescaped != text) scan.Text(unescaped);
  }
  for (const QString& reference : references) CheckReference(reference);
}

void TPageResources::CheckReference(const QString& reference) {
  const QString r = reference.trimmed();
  // Names in Qt's resource system are built into or registered by the application and touch no
  // file of the page's choosing.
  if (r.isEmpty() || r.startsWith(QLatin1StringView(":/")) || StartsWithNoCase(r, QLatin1StringView("qrc:")))
    return;
  if (StartsWithNoCase(r, QLatin1StringView("data:"))) return CheckDataImage(r);
  const QUrl url(r, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (scheme.isEmpty() || scheme == QLatin1StringView("file")) {
    // Qt reads the name as it is, or as the URL's file: one of them must be a file the page may
    // read, and neither may be anything else.
    const QString asUrl = scheme.isEmpty() ? url.path(QUrl::FullyDecoded) : url.toLocalFile();
    bool found = false;
    // Both readings count: "a%20b.png" is tried under that very name and as "a b.png". A reading
    // that names nothing is skipped, but each one that exists must pass.
    for (const QString& path : {r, asUrl}) {
      if (path.isEmpty()) continue;
      const std::string name = NativeName(path);
      struct stat st;
      // The lstat catches a link whose target is gone: it counts as present here, and
      // CheckLocalPath then refuses it.
      if (::stat(name.c_str(), &st) != 0 && ::lstat(name.c_str(), &st) != 0) continue;
      CheckLocalPath(path, r, TExistence::Required);
      found = true;
    }
    if (!found) Refuse(r, "no such file");
    return;
  }
  // Another scheme: nothing Qt reads locally, unless the text itself names a file.
  CheckLocalPath(r, r, TExistence::Optional);
}

void TPageResources::CheckLocalPath(const QString& path, const QString& reference, TExistence existence) {
  const std::string name = NativeName(path);
  struct stat st;
  // An optional name that does not exist passes, as with an ordinary web address; one that exists
  // must meet the same rules as any file.
  if (::lstat(name.c_str(), &st) != 0) {
    if (existence == TExistence::Required) Refuse(reference, "no such file");
    return;
  }
  const std::string canonical = Canonical(name);
  // From here on st describes the link's target, so the type and folder tests judge the file that
  // would be opened.
  if (canonical.empty() || ::stat(canonical.c_str(), &st) != 0) Refuse(reference, "no such file");
  if (!S_ISREG(st.st_mode)) Refuse(reference, "not a regular file (a device, pipe, socket or folder)");
  if (Folders.isEmpty()) Refuse(reference, "the application allows the page no files");
  const QString file = QFile::decodeName(QByteArray::fromStdString(canonical));
  // The canonical name has no links or ".." left and each folder ends in a slash, so a matching
  // prefix means the file lies inside.
  for (const QString& folder : Folders)
    if (file.startsWith(folder)) return;
  Refuse(reference, "outside the folders the application allows");
}

void TPageResources::CheckFolder(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1StringView(":/"))) return;
  std::string canonical = Canonical(NativeName(path));
  struct stat st;
  if (canonical.empty() || ::stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    Refuse(path, "no such folder");
  // With the slash added, an allowed folder matches itself as well as the folders below it.
  if (canonical.back() != '/') canonical += '/';
  const QString folder = QFile::decodeName(QByteArray::fromStdString(canonical));
  for (const QString& allowed : Folders)
    if (folder.startsWith(allowed)) return;
  Refuse(path, "outside the folders the application allows");
}

void TPageResources::CheckDataImage(const QString& reference) {
  // Decoded as Qt decodes a data: URL: percent-decoded whole, then the payload as base64 when
  // the header ends so.
  const QUrl url(reference, QUrl::TolerantMode);
  if (url.scheme() != QLatin1StringView("data") || !url.host().isEmpty())
    Refuse(reference, "not a data: image");
  const QByteArray decoded =
      QByteArray::fromPercentEncoding(url.url(QUrl::FullyEncoded | QUrl::RemoveScheme).toLatin1());
  // The comma is sought after percent-decoding, so one written as "%2C" also ends the header.
  const qsizetype comma = decoded.indexOf(',');
  if (comma < 0) Refuse(reference, "not a data: image");
  QByteArray payload = decoded.mid(comma + 1);
  const QByteArray header = decoded.left(comma).trimmed();
  if (header.toLower().endsWith(";base64")) payload = QByteArray::fromBase64(payload);
  QBuffer buffer(&payload);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The format is told from the payload's bytes, whatever type the header declares.
  const QByteArray format = reader.format().toLower();
  static const char* const raster[] = {"png", "jpeg", "jpg", "gif", "bmp", "pbm",
                                       "pgm", "ppm",  "xbm", "xpm", "ico", "webp"};
  bool known = false;
  for (const char* f : raster) known = known || format == f;
  // An unrecognised payload has an empty format and is refused here too. The reference is cut to
  // 64 characters to keep a long payload out of the message.
  if (!known) Refuse(reference.left(64), "a data: reference must be an image of a raster format");
  // Asks for the size before any pixels are decoded, so an oversized image is refused without
  // being unpacked.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
    Refuse(reference.left(64), "a data: image whose header gives no size");
  // Widened before multiplying: 100000 x 100000 is 10000000000, past the range of a 32-bit int.
  const int64_t pixels = int64_t(size.width()) * size.height();
  if (pixels > Pixels) {
    const std::string what = "a data: image of " + std::to_string(size.width()) + " x " +
                             std::to_string(size.height()) + " pixels passes the page's budget of " +
                             std::to_string(MaxPagePixels) + " pixels for its images";
    Refuse(reference.left(64), what.c_str());
  }
  // Charged once the image has passed. With 1000 pixels left, a 20 x 30 image takes 600 and leaves
  // 400, so a second one like it is refused.
  Pixels -= pixels;
}

}  // namespace QuireQt
