// Headless components and controls with published properties from a registry per class, and a
// form that owns them and finds them by name. Tests, benchmarks and fuzz targets use them as
// the host form's controls; the field names are the published names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "platform/Font.h"
#include "platform/Published.h"
#include "platform/TypInfo.h"

namespace Headless {

using Platform::TPersistent;
using Platform::TPropInfo;
using Platform::TTypeInfo;
using Platform::Variant;

// One published property: its description and plain functions that reach it on an instance
// of the class whose table holds the row. Ordinal kinds (integer, character, enumeration,
// boolean, set) use GetOrd/SetOrd, strings GetStr/SetStr, objects GetObj. A null setter makes
// the property read-only.
struct TPropRow {
  std::string Name;
  const TTypeInfo* Type = nullptr;
  int64_t (*GetOrd)(const TPersistent&) = nullptr;
  void (*SetOrd)(TPersistent&, int64_t) = nullptr;
  std::string (*GetStr)(const TPersistent&) = nullptr;
  void (*SetStr)(TPersistent&, std::string) = nullptr;
  TPersistent* (*GetObj)(const TPersistent&) = nullptr;
};

// The published properties of one class, its ancestors' first. TPropInfo::Index is the row.
class TPropClass {
 public:
  TPropClass(std::string className, const TPropClass* parent, std::vector<TPropRow> rows);
  TPropClass(const TPropClass&) = delete;
  TPropClass& operator=(const TPropClass&) = delete;

  const std::string& ClassName() const { return Name; }
  const TPropInfo* Find(std::string_view name) const;  // without regard to case, or null
  const std::vector<TPropInfo>& Props() const { return Infos; }

  // The TPersistent accessors, for an instance of this class.
  int64_t GetOrd(const TPersistent& self, const TPropInfo& info) const;
  void SetOrd(TPersistent& self, const TPropInfo& info, int64_t value) const;
  Variant GetVariant(const TPersistent& self, const TPropInfo& info, bool preferStrings) const;
  void SetVariant(TPersistent& self, const TPropInfo& info, const Variant& value) const;
  TPersistent* GetObject(const TPersistent& self, const TPropInfo& info) const;

 private:
  const TPropRow& RowOf(const TPropInfo& info) const;  // raises EPropertyError for a stranger's info
  std::string Name;
  std::vector<TPropRow> Rows;
  std::vector<TPropInfo> Infos;  // built once; FindPublishedProp hands out pointers into it
};

// The published properties of a headless class come from its registry.
template <class Base>
class TPublished : public Platform::TPublishedBy<Base, TPropClass> {
 public:
  virtual const TPropClass& PropClass() const = 0;

 protected:
  const TPropClass& PropTable() const final { return PropClass(); }
};

// Name and Tag, published by every component.
template <class Base>
class TComponentImpl : public TPublished<Base> {
 public:
  std::string GetName() const override { return Name; }

  std::string Name;
  int32_t Tag = 0;
};

enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
constexpr uint32_t AnchorBit(TAnchorKind a) {
  return uint32_t(1) << a;
}

const TTypeInfo& TypeInfoAnchorKind();
const TTypeInfo& TypeInfoAnchors();  // set of TAnchorKind
const TTypeInfo& TypeInfoAlignment();
const TTypeInfo& TypeInfoLeftRight();  // taLeftJustify, taRightJustify
const TTypeInfo& TypeInfoCheckBoxState();
const TTypeInfo& TypeInfoFont();  // class TFont

// Left, Top, Width, Height, Visible, Enabled, Hint, Font, Anchors; ControlStyle is public,
// not published. Width and Height are never negative, as with a real window.
template <class Base>
class TControlImpl : public TComponentImpl<Base> {
 public:
  int32_t GetLeft() const override { return Left; }
  void SetLeft(int32_t value) override { Left = value; }
  int32_t GetTop() const override { return Top; }
  void SetTop(int32_t value) override { Top = value; }
  int32_t GetWidth() const override { return Width; }
  void SetWidth(int32_t value) override { Width = value < 0 ? 0 : value; }
  int32_t GetHeight() const override { return Height; }
  void SetHeight(int32_t value) override { Height = value < 0 ? 0 : value; }
  int32_t GetTag() const override { return this->Tag; }
  void SetTag(int32_t value) override { this->Tag = value; }
  bool GetVisible() const override { return Visible; }
  void SetVisible(bool value) override { Visible = value; }
  Platform::TControlStyle GetControlStyle() const override { return ControlStyle; }
  void SetControlStyle(Platform::TControlStyle value) override { ControlStyle = value; }

  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Visible = true;
  bool Enabled = true;
  std::string Hint;
  uint32_t Anchors = AnchorBit(akLeft) | AnchorBit(akTop);
  Platform::TControlStyle ControlStyle = Platform::ControlStyleBit(Platform::csCaptureMouse) |
                                         Platform::ControlStyleBit(Platform::csClickEvents) |
                                         Platform::ControlStyleBit(Platform::csSetCaption);
  Platform::TFont Font;
};

// A control without a window of its own.
class TGraphicControl : public TControlImpl<Platform::TControl> {
 public:
  const TPropClass& PropClass() const override;
};

// A windowed control: adds DoubleBuffered, TabStop and TabOrder.
class TWinControl : public TControlImpl<Platform::TWinControl> {
 public:
  bool GetDoubleBuffered() const override { return DoubleBuffered; }
  void SetDoubleBuffered(bool value) override { DoubleBuffered = value; }
  const TPropClass& PropClass() const override;

  bool DoubleBuffered = false;
  bool TabStop = true;
  int32_t TabOrder = 0;
};

// A line edit: Text, PasswordChar (character), ReadOnly, MaxLength, Alignment.
class TEdit : public TWinControl {
 public:
  TEdit();
  const TPropClass& PropClass() const override;

  std::string Text;
  char PasswordChar = 0;
  bool ReadOnly = false;
  int32_t MaxLength = 0;
  TAlignment Alignment = taLeftJustify;
};

// A push button: Caption, Default, Cancel, ModalResult.
class TButton : public TWinControl {
 public:
  TButton();
  const TPropClass& PropClass() const override;

  std::string Caption;
  bool Default = false;
  bool Cancel = false;
  int32_t ModalResult = 0;
};

// A check box: Caption, Checked, AllowGrayed, State (kept in step with Checked), Alignment.
class TCheckBox : public TWinControl {
 public:
  TCheckBox();
  const TPropClass& PropClass() const override;
  void SetChecked(bool value);
  void SetState(TCheckBoxState value);

  std::string Caption;
  bool Checked = false;
  bool AllowGrayed = false;
  TCheckBoxState State = cbUnchecked;
  TAlignment Alignment = taRightJustify;
};

// A label without a window: Caption, Alignment, WordWrap.
class TLabel : public TGraphicControl {
 public:
  TLabel();
  const TPropClass& PropClass() const override;

  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
};

// A component that is not a control: Interval, Enabled.
class TTimer : public TComponentImpl<Platform::TComponent> {
 public:
  const TPropClass& PropClass() const override;

  int32_t Interval = 1000;
  bool Enabled = true;
};

// Owns components and finds them by name without regard to case; an empty name finds nothing.
// Like a designed form it publishes each component as an object property named after it, so
// that a dotted path can start at the form ("Edit1.Font.Name").
class TForm : public TPersistent {
 public:
  template <class T>
  T& Add(std::string name) {
    auto component = std::make_unique<T>();
    component->Name = std::move(name);
    T& result = *component;
    Own(std::move(component));
    return result;
  }

  Platform::TComponent* FindComponent(std::string_view name) const;
  int ComponentCount() const { return int(Components.size()); }
  Platform::TComponent& GetComponent(int index) const;  // raises EListError outside the list
  void Clear();

  const TPropInfo* FindPublishedProp(std::string_view name) const override;
  int64_t GetOrdPropValue(const TPropInfo& info) const override;
  void SetOrdPropValue(const TPropInfo& info, int64_t value) override;
  Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const override;
  void SetPropVariant(const TPropInfo& info, const Variant& value) override;
  TPersistent* GetObjectPropValue(const TPropInfo& info) const override;

 private:
  void Own(std::unique_ptr<Platform::TComponent> component);
  std::vector<std::unique_ptr<Platform::TComponent>> Components;
  // One description per component (Index = its place), renamed to follow the component.
  mutable std::vector<std::unique_ptr<TPropInfo>> Infos;
};

// One component of every kind, at the sizes of the demo form: "Edit1" 121 x 21, "Button1"
// 75 x 25, "CheckBox1" 97 x 17, "Label1" 65 x 13 and "Timer1".
struct TSampleForm {
  TSampleForm();
  TForm Form;
  TEdit& Edit;
  TButton& Button;
  TCheckBox& CheckBox;
  TLabel& Label;
  TTimer& Timer;
};

}  // namespace Headless
