// What the form verbs share: the Qt application, the page file, the form set up from the
// options, and the load with its error report.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "form/DemoForm.h"
#include "form/Options.h"

namespace VellumTool {

// Makes the QApplication. Without a window (dump, render) the off-screen platform is used
// unless QT_QPA_PLATFORM names another, so that no display is needed and every run paints
// alike. With a window (view) a display must exist: returns null after a message otherwise.
std::unique_ptr<QApplication> MakeApplication(bool needsWindow);

// Reads options.File; prints the reason and returns false when it cannot.
bool ReadPage(const TPageOptions& options, std::string& bytes);

// Installs the measuring service the options ask for; call before the form is made.
void ChooseMetrics(const TPageOptions& options);

// A form with the view's font, colour and client size from the options.
std::unique_ptr<TDemoForm> MakeForm(const TPageOptions& options);

// Loads the page into the form; on a load error prints its message and returns false.
bool LoadPage(TDemoForm& form, const std::string& bytes);

}  // namespace VellumTool
