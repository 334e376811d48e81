// The component's own state: its lines and what it keeps between the Qt events that reload them.
// Inside the library and its tests, never installed.
#pragma once

#include <QColor>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "view/Vellum.h"

namespace Quire {

class TVellumPrivate {
  Q_DECLARE_PUBLIC(TVellum)

 public:
  explicit TVellumPrivate(TVellum* q) : q_ptr(q) {}

  static TVellumPrivate* Get(TVellum* vellum) { return vellum->d_func(); }

  // The change notification of the lines (bound to OnChange) and the platform's notifications
  // of a new font and a new colour.
  void HTMLChanged();
  void CMFontChanged();
  void CMColorChanged();
  // Takes `lines` as the page's lines and reloads once.
  void ReplaceLines(std::vector<std::string> lines);
  // Runs `work`, keeping its error for LastError() instead of raising it.
  template <class F>
  void Guarded(F&& work);
  void RaiseEventError();

  TVellum* const q_ptr;
  Platform::TStringList Lines;
  // The lines as last given as QStrings, while the byte lines are still their conversion.
  QStringList TextLines;
  bool LinesFromText = false;
  std::exception_ptr EventError;
  // The palette's text colour the page was built with.
  QColor BuiltTextColor;
  bool LoadPending = false;
  bool EverShown = false;
};

}  // namespace Quire
