// What the form verbs share: the Qt application, the page file, the form set up from the
// options, and the load with its error report.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "form/DemoForm.h"
#include "form/Options.h"
#include "layout/Element.h"

namespace VellumTool {

// Makes the QApplication. Without a window (dump, render) the off-screen platform is used
// unless QT_QPA_PLATFORM names another, so that no display is needed and every run paints
// alike. With a window (view) a display must exist: returns null after a message otherwise.
enum class TDisplay : bool { Offscreen, Window };
std::unique_ptr<QApplication> MakeApplication(TDisplay display);

// The view's measuring service, font and colour from the options.
void ApplyViewOptions(Quire::TVellum& view, const TPageOptions& options);

// A form with the view's font, colour and client size from the options.
std::unique_ptr<TDemoForm> MakeForm(const TPageOptions& options);

// Loads the page into the form; on a load error prints its message and returns false.
bool LoadPage(TDemoForm& form, std::string bytes);
// Prints the detail of the view's last failed load on standard error, one indented line each.
void PrintLoadErrorDetail(const Quire::TVellum& view);

// What a verb that formats a page off screen (dump, render) starts from: its options, the
// page file, the application and the form, shown and sized, with the measuring installed.
struct TPageRun {
  // The queued events go first: Qt looks through the whole queue for every widget it destroys,
  // which takes minutes for a page of thousands. The form is then left to the end of the process
  // (destroyed first under the sanitizers, which check that everything is freed).
  ~TPageRun();

  TPageOptions Options;
  std::string Bytes;  // handed to the load, which frees it
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TDemoForm> Form;  // declared after App: destroyed (when it is) first
};

// Drops every event still queued, before a form of many widgets is destroyed (see TPageRun).
void DropQueuedEvents();

// Fills `run` from the command line. Without --metrics dump measures with the fixed metrics and
// render with the screen's. Returns 0, or the exit status to end with (the reason already printed).
int StartPageRun(TVerbKind verb, int argc, char** argv, TPageRun& run);

// "table", "rule", "group", "control" or "label": the kind of an element as the tool names it.
const char* ElementKind(const Quire::THTMLElement& element);

}  // namespace VellumTool
