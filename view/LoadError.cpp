/*
 * Turns a caught exception into text by rethrowing its pointer and catching it by type. The
 * message and the detail are built separately, so a caller can show one without the other. The
 * detail puts the failing tag's recorded facts before the chain of nested causes. The place
 * helpers format what the parser locates.
 */
#include "view/LoadError.h"

#include <QStringList>
#include <string>

#include "builder/HTMLParser.h"
#include "parser/Parser.h"
#include "qt/QtText.h"

namespace Quire {

namespace {

// Appends the message of every exception nested in `e`, outermost first.
void AddCauses(const std::exception& e, QStringList& lines) {
  try {
    // Does nothing when `e` carries no nested exception, which ends the recursion.
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    lines << QStringLiteral("cause: ") + QuireQt::FromCp1252(inner.what());
    AddCauses(inner, lines);
  } catch (...) {
    lines << QStringLiteral("cause: unknown error");
  }
}

}  // namespace

QString LoadErrorMessage(const std::exception_ptr& error) {
  try {
    // A null pointer skips the rethrow and ends at "unknown error", as does an exception not
    // derived from std::exception.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QuireQt::FromCp1252(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

QString LoadErrorDetail(const std::exception_ptr& error) {
  QStringList lines;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    if (const auto* tag = dynamic_cast<const EParserError*>(&e)) {
      const auto add = [&lines, tag](const char* label, const std::string& text) {
        // An empty field gives no line, so no label stands without a value.
        if (text.empty()) return;
        // Tag fields are page text and follow the page's encoding, unlike what() texts, which are
        // read as Windows-1252.
        lines << QLatin1String(label) +
                     QuireQt::FromPage(text, tag->Utf8 ? Platform::teUtf8 : Platform::teWindows1252);
      };
      add("", tag->Place);
      add("widget: ", tag->Widget);
      add("property: ", tag->Property);
      add("value: ", tag->Value);
    }
    // Runs for other exception types too; their detail is the causes alone.
    AddCauses(e, lines);
  } catch (...) {
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

std::string Place(const Parser::TItemSource& source) {
  return "line " + std::to_string(source.Line) + ", column " + std::to_string(source.Column) + ": " +
         source.Text;
}

}  // namespace

std::string PlaceOfItem(const std::vector<std::string>& lines, int32_t index) {
  Parser::TItemSource source;
  return Parser::LocateItem(lines, index, source) ? Place(source) : std::string();
}

std::string PlaceOfItemInText(std::string_view text, int32_t index) {
  Parser::TItemSource source;
  return Parser::LocateItemInText(text, index, source) ? Place(source) : std::string();
}

}  // namespace Quire
