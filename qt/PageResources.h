// What a page may make Qt read. A page writes texts into widgets, and Qt reads files named in
// some of them: a style sheet's url(...) (image, border-image, background, qproperty- pixmaps and
// icons), rich text's <img src>, background attributes and linked style sheets, markdown's
// images, a text browser's source and search paths. A page may come from anywhere, so every
// such reference is checked before the value is written:
// - Qt's resources (":/", "qrc:") pass: they are compiled into the application;
// - "data:" images pass while the page's images together stay within MaxPagePixels, read from
//   each image's header before anything decodes it; a data: reference that is not an image of a
//   plain raster format does not pass (a linked style sheet or a vector image could name files);
// - a local file passes only when it is a regular file below one of the folders the application
//   allows, once every link in its name is resolved; devices, pipes and sockets never do;
// - a URL of a scheme Qt does not read locally (http:, mailto:, ...) passes unless its text also
//   names an existing file.
// Every text value is scanned whatever the property and its current format: a label's format
// may change after its text is written, and a style sheet may set any property of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace QuireQt {

// The decoded pixels all data: images of one page may hold together.
inline constexpr int64_t MaxPagePixels = int64_t(16) << 20;

class TPageResources {
 public:
  // `folders`: where the page's files may lie (none: the page reads no file).
  explicit TPageResources(const QStringList& folders = {});

  // Raises Platform::EPropertyError, naming the reference, when `value` about to be written into
  // the property `property` refers to anything the page may not read. A data: image that passes
  // is counted against the page's budget.
  void Check(const char* property, const QVariant& value);

  int64_t PixelsLeft() const { return Pixels; }

 private:
  void CheckText(const QString& text);
  void CheckReference(const QString& reference);
  void CheckDataImage(const QString& reference);
  enum class TExistence : bool { Optional, Required };
  void CheckLocalPath(const QString& path, const QString& reference, TExistence existence);
  void CheckFolder(const QString& path);
  [[noreturn]] void Refuse(const QString& reference, const char* why) const;

  QStringList Folders;  // canonical, each ending in "/"
  int64_t Pixels = MaxPagePixels;
};

}  // namespace QuireQt
