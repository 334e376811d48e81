// `vellum view`: the page in a window that reloads it when its file changes on disk and names
// the element under the mouse in its status bar.
#pragma once

#include <QFileSystemWatcher>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <string>

#include "form/DemoForm.h"
#include "form/Options.h"

namespace VellumTool {

class TViewWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit TViewWindow(const TPageOptions& options);

  // Reads and shows the file again, keeping the scroll position; false when the file cannot
  // be read or the page fails (the reason is in the status bar and on standard error).
  bool Reload();

  // What the status bar says about the page point under (x, y) of the view's client area.
  QString DescribeAt(int x, int y) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch();
  // Names what is under the mouse, wherever it is over the view (also over an embedded widget,
  // which takes the mouse's events itself, and after a scroll).
  void ShowWhereMouseIs();
  // The load's outcome in the status bar, red when it failed.
  enum class TOutcome : bool { Loaded, Failed };
  void ShowState(const QString& text, TOutcome outcome);

  TPageOptions Options;
  QString Path;
  TDemoForm* Form;
  QLabel* Where;
  QLabel* State;
  QFileSystemWatcher Watcher;
  QTimer Debounce;
  QTimer MouseWatch;
};

}  // namespace VellumTool
