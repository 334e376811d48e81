// Unit QuireReg: puts TVellum on the designer's palette and gives it its component editor, whose
// one command, "Refresh", lays the page out again in the designer.
#pragma once

#include <QString>

#include "design/DesignIntf.h"

namespace QuireReg {

inline constexpr const char* PalettePage = "amber-loom";

// The palette's record of Quire::TVellum.
const TComponentClass& VellumClass();

// The package's one registration entry point: TVellum on "amber-loom", then its editor.
void Register();

class TVellumEditor : public TDefaultEditor {
 public:
  using TDefaultEditor::TDefaultEditor;

  void ExecuteVerb(int index) override;
  QString GetVerb(int index) const override;
  int GetVerbCount() const override;
  // Refreshes the page of the property editor's component 0 and stops the offering; FreeEditor
  // is left as the caller passed it.
  void EditProperty(const TPropertyEditor& propertyEditor, bool& Continue, bool& FreeEditor) override;
};

}  // namespace QuireReg
