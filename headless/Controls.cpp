/*
 * Gives the headless controls run-time property access by name: each control class builds one
 * static table of rows, and a row carries the type and the small functions that read and write one
 * field. Find turns a name into a TPropInfo, and the other calls trace that TPropInfo back to its
 * row by address before they touch the object. Ordinals given as variants are converted first and
 * then pass through SetOrd, where the range rules sit. TForm answers the same calls without a
 * table, because its properties are the components it owns and change as these are added, renamed
 * or cleared.
 */
#include "headless/Controls.h"

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/Exception.h"

namespace Headless {

using Platform::EPropertyError;
using Platform::TTypeKind;

// --- type descriptions ------------------------------------------------------------------

const TTypeInfo& TypeInfoAnchorKind() {
  // Built on the first call and kept for good, so rows can hold its address. The position of a
  // name is its ordinal: akLeft is 0, akBottom is 3.
  static const TTypeInfo info{
      TTypeKind::tkEnumeration, "TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}, {}};
  return info;
}
const TTypeInfo& TypeInfoAnchors() {
  static const TTypeInfo info{TTypeKind::tkSet, "TAnchors", {}, {&TypeInfoAnchorKind()}};
  return info;
}
const TTypeInfo& TypeInfoAlignment() {
  static const TTypeInfo info{
      TTypeKind::tkEnumeration, "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, {}};
  return info;
}
const TTypeInfo& TypeInfoLeftRight() {
  static const TTypeInfo info{
      TTypeKind::tkEnumeration, "TLeftRight", {"taLeftJustify", "taRightJustify"}, {}};
  return info;
}
const TTypeInfo& TypeInfoCheckBoxState() {
  static const TTypeInfo info{
      TTypeKind::tkEnumeration, "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}, {}};
  return info;
}
const TTypeInfo& TypeInfoFont() {
  static const TTypeInfo info{TTypeKind::tkClass, "TFont", {}, {}};
  return info;
}

// --- the registry -----------------------------------------------------------------------

TPropClass::TPropClass(std::string className, const TPropClass* parent, std::vector<TPropRow> rows)
    : Name(std::move(className)) {
  // Inherited rows go in first, so a property keeps its parent's index in each derived class. They
  // are copied, so the parent must already be complete.
  if (parent) Rows = parent->Rows;
  for (TPropRow& row : rows) Rows.push_back(std::move(row));
  Infos.reserve(Rows.size());
  for (size_t i = 0; i < Rows.size(); ++i) Infos.push_back(TPropInfo{Rows[i].Name, Rows[i].Type, int(i)});
}

// A linear search in row order: if a class repeated an inherited name, the parent's row would be
// found first. Null means no such property.
const TPropInfo* TPropClass::Find(std::string_view name) const {
  for (const TPropInfo& info : Infos)
    if (Platform::SameText(info.Name, name)) return &info;
  return nullptr;
}

const TPropRow& TPropClass::RowOf(const TPropInfo& info) const {
  // A TPropInfo is known by its address, not its name. A copy is refused, and so is the parent's
  // entry for the same property: TWinControl's "Left" does not work on TEdit's table, which has
  // its own.
  if (Infos.empty() || &info < Infos.data() || &info >= Infos.data() + Infos.size())
    throw EPropertyError(Name + " has no property " + info.Name);
  return Rows[size_t(&info - Infos.data())];
}

int64_t TPropClass::GetOrd(const TPersistent& self, const TPropInfo& info) const {
  const TPropRow& row = RowOf(info);
  // String and object rows have no GetOrd, so its absence marks a property as not ordinal.
  if (!row.GetOrd) throw EPropertyError("Property " + info.Name + " is not ordinal");
  return row.GetOrd(self);
}

void TPropClass::SetOrd(TPersistent& self, const TPropInfo& info, int64_t value) const {
  const TPropRow& row = RowOf(info);
  if (!row.GetOrd) throw EPropertyError("Property " + info.Name + " is not ordinal");
  if (!row.SetOrd) throw EPropertyError("Property " + info.Name + " is read-only");
  // An ordinal is held to what the property's type can store, as a typed field would be.
  switch (row.Type->Kind) {
    case TTypeKind::tkChar:
      // Keeps the low byte: -1 is stored as 255, 0x141 as 0x41.
      value &= 0xFF;
      break;
    case TTypeKind::tkSet: {
      const int count = Platform::SetElementCount(*row.Type);
      // Bits beyond the last element are dropped without an error: with 4 elements the mask is 15,
      // so 0x1F becomes 0x0F. From 32 elements on the mask is fixed, which also keeps the shift
      // below the width of the type.
      value = int64_t(uint64_t(value) & (count >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << count) - 1));
      break;
    }
    case TTypeKind::tkEnumeration:
      // An enumeration is refused rather than trimmed, and before the field is touched.
      // TCheckBoxState has three names, so 2 passes and 3 or -1 throws.
      if (value < 0 || value >= int64_t(row.Type->EnumNames.size()))
        throw EPropertyError("Value " + std::to_string(value) + " is out of range for property " + info.Name);
      break;
    default:
      break;
  }
  row.SetOrd(self, value);
}

// More lenient than GetOrd: an object property, or one without a getter, yields a default Variant
// instead of an exception. A TPropInfo from another table still throws in RowOf.
Variant TPropClass::GetVariant(const TPersistent& self, const TPropInfo& info, bool preferStrings) const {
  const TPropRow& row = RowOf(info);
  const TTypeInfo& type = *row.Type;
  if (type.Kind == TTypeKind::tkClass) return {};
  if (type.Kind == TTypeKind::tkString) return row.GetStr ? Variant::FromText(row.GetStr(self)) : Variant();
  if (!row.GetOrd) return {};
  return Platform::OrdinalToVariant(type, row.GetOrd(self), preferStrings);
}

void TPropClass::SetVariant(TPersistent& self, const TPropInfo& info, const Variant& value) const {
  const TPropRow& row = RowOf(info);
  const TTypeInfo& type = *row.Type;
  // An object property cannot be assigned from a variant, whatever it holds; its parts are reached
  // through GetObject.
  if (type.Kind == TTypeKind::tkClass) Platform::RaiseVariantCast(value.VarType(), type.Name);
  if (type.Kind == TTypeKind::tkString) {
    if (!row.SetStr) throw EPropertyError("Property " + info.Name + " is read-only");
    row.SetStr(self, value.ToText());
    return;
  }
  if (!row.SetOrd) throw EPropertyError("Property " + info.Name + " is read-only");
  // Converted in full before anything is written.
  const int64_t ordinal = Platform::VariantToOrdinal(value, type);
  // Goes through SetOrd, not row.SetOrd, so that a converted number meets the same masks and range
  // checks as a direct write.
  SetOrd(self, info, ordinal);
}

TPersistent* TPropClass::GetObject(const TPersistent& self, const TPropInfo& info) const {
  const TPropRow& row = RowOf(info);
  return row.GetObj ? row.GetObj(self) : nullptr;
}

// --- rows -------------------------------------------------------------------------------

namespace {

// Splits a member pointer's type into class and field type. For an inherited field, Class is the
// base that declares it, not the class named in &C::Field. Anything but a member pointer fails to
// compile.
template <class T>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
  using Type = M;
};

template <class M>
int64_t ToOrd(M value) {
  // Through unsigned char, so that where char is signed 0xE9 reads as 233 and not -23, matching
  // the 0 to 255 range SetOrd stores.
  if constexpr (std::is_same_v<M, char>)
    return static_cast<unsigned char>(value);
  else if constexpr (std::is_same_v<M, bool>)
    return value ? 1 : 0;
  else
    return int64_t(value);
}

// The inverse of ToOrd. It does no range check of its own: the enum cast relies on SetOrd having
// refused values without a name. For a 32-bit int, 0x100000005 becomes 5 and 0xFFFFFFFF becomes
// -1.
template <class M>
M FromOrd(int64_t value) {
  if constexpr (std::is_same_v<M, char>)
    return char(uint8_t(value));
  else if constexpr (std::is_same_v<M, bool>)
    return value != 0;
  else if constexpr (std::is_enum_v<M>)
    return static_cast<M>(value);
  else
    return M(std::make_unsigned_t<M>(uint64_t(value)));  // a 32-bit field keeps the low 32 bits
}

// A row for a plain ordinal field.
template <auto F>
TPropRow Ord(const char* name, const TTypeInfo& type) {
  using C = typename MemberOf<decltype(F)>::Class;
  using M = typename MemberOf<decltype(F)>::Type;
  TPropRow row;
  row.Name = name;
  row.Type = &type;
  // The cast is unchecked, here and in the other row makers: the object passed in must really be
  // of the class whose table is used, or derived from it.
  row.GetOrd = [](const TPersistent& p) { return ToOrd(static_cast<const C&>(p).*F); };
  row.SetOrd = [](TPersistent& p, int64_t v) { static_cast<C&>(p).*F = FromOrd<M>(v); };
  return row;
}

// A row for an ordinal read through `Get` (a field or a const member function) and written
// through the member function `Set`, so that the setter's rules apply.
template <class C, auto Get, auto Set>
TPropRow OrdVia(const char* name, const TTypeInfo& type) {
  using M = std::decay_t<std::invoke_result_t<decltype(Get), const C&>>;
  TPropRow row;
  row.Name = name;
  row.Type = &type;
  row.GetOrd = [](const TPersistent& p) { return ToOrd(std::invoke(Get, static_cast<const C&>(p))); };
  row.SetOrd = [](TPersistent& p, int64_t v) { std::invoke(Set, static_cast<C&>(p), FromOrd<M>(v)); };
  return row;
}

// A row for a plain string field.
template <auto F>
TPropRow Str(const char* name) {
  using C = typename MemberOf<decltype(F)>::Class;
  TPropRow row;
  row.Name = name;
  row.Type = &Platform::TypeInfoString();
  row.GetStr = [](const TPersistent& p) { return static_cast<const C&>(p).*F; };
  row.SetStr = [](TPersistent& p, std::string v) { static_cast<C&>(p).*F = std::move(v); };
  return row;
}

const TTypeInfo& Int() {
  return Platform::TypeInfoInteger();
}
const TTypeInfo& Bool() {
  return Platform::TypeInfoBoolean();
}

template <class C>
std::vector<TPropRow> ComponentRows() {
  return {Str<&C::Name>("Name"), Ord<&C::Tag>("Tag", Int())};
}

template <class C>
std::vector<TPropRow> ControlRows() {
  std::vector<TPropRow> rows = ComponentRows<C>();
  // With neither ordinal nor string functions, this row can only be followed through GetObject.
  TPropRow font{"Font", &TypeInfoFont()};
  font.GetObj = [](const TPersistent& p) -> TPersistent* {
    // Published objects are handed out for writing, as the framework does.
    return const_cast<Platform::TFont*>(&static_cast<const C&>(p).Font);
  };
  rows.push_back(Ord<&C::Left>("Left", Int()));
  rows.push_back(Ord<&C::Top>("Top", Int()));
  // Size goes through the setters while Left and Top are written straight to their fields.
  rows.push_back(OrdVia<C, &C::GetWidth, &C::SetWidth>("Width", Int()));
  rows.push_back(OrdVia<C, &C::GetHeight, &C::SetHeight>("Height", Int()));
  rows.push_back(Ord<&C::Visible>("Visible", Bool()));
  rows.push_back(Ord<&C::Enabled>("Enabled", Bool()));
  rows.push_back(Str<&C::Hint>("Hint"));
  rows.push_back(Ord<&C::Anchors>("Anchors", TypeInfoAnchors()));
  rows.push_back(std::move(font));
  return rows;
}

}  // namespace

// --- classes ----------------------------------------------------------------------------

const TPropClass& TGraphicControl::PropClass() const {
  static const TPropClass cls("TGraphicControl", nullptr, ControlRows<TGraphicControl>());
  return cls;
}

const TPropClass& TWinControl::PropClass() const {
  // No parent table is named because ControlRows already supplies the component and control rows,
  // instantiated for this class.
  static const TPropClass cls("TWinControl", nullptr, [] {
    std::vector<TPropRow> rows = ControlRows<TWinControl>();
    rows.push_back(Ord<&TWinControl::DoubleBuffered>("DoubleBuffered", Bool()));
    rows.push_back(Ord<&TWinControl::TabStop>("TabStop", Bool()));
    rows.push_back(Ord<&TWinControl::TabOrder>("TabOrder", Int()));
    return rows;
  }());
  return cls;
}

TEdit::TEdit() {
  Width = 121;
  Height = 21;
}

const TPropClass& TEdit::PropClass() const {
  // Initialising this table builds TWinControl's first. The class qualifier is essential: a plain
  // PropClass() would call this function again while its static is still being initialised.
  static const TPropClass cls(
      "TEdit", &TWinControl::PropClass(),
      {Str<&TEdit::Text>("Text"), Ord<&TEdit::PasswordChar>("PasswordChar", Platform::TypeInfoChar()),
       Ord<&TEdit::ReadOnly>("ReadOnly", Bool()), Ord<&TEdit::MaxLength>("MaxLength", Int()),
       Ord<&TEdit::Alignment>("Alignment", TypeInfoAlignment())});
  return cls;
}

TButton::TButton() {
  Width = 75;
  Height = 25;
}

const TPropClass& TButton::PropClass() const {
  static const TPropClass cls(
      "TButton", &TWinControl::PropClass(),
      {Str<&TButton::Caption>("Caption"), Ord<&TButton::Default>("Default", Bool()),
       Ord<&TButton::Cancel>("Cancel", Bool()), Ord<&TButton::ModalResult>("ModalResult", Int())});
  return cls;
}

TCheckBox::TCheckBox() {
  Width = 97;
  Height = 17;
}

// Checked and State describe one condition and must change together. Writing false to a grayed box
// therefore leaves it cbUnchecked.
void TCheckBox::SetChecked(bool value) {
  Checked = value;
  State = value ? cbChecked : cbUnchecked;
}

// Only cbChecked counts as checked, so cbGrayed reads back as Checked = false.
void TCheckBox::SetState(TCheckBoxState value) {
  State = value;
  Checked = value == cbChecked;
}

const TPropClass& TCheckBox::PropClass() const {
  using C = TCheckBox;
  // Checked and State are both written through their setters; plain field rows would let a
  // property write put the two out of step.
  static const TPropClass cls(
      "TCheckBox", &TWinControl::PropClass(),
      {Str<&C::Caption>("Caption"), OrdVia<C, &C::Checked, &C::SetChecked>("Checked", Bool()),
       Ord<&C::AllowGrayed>("AllowGrayed", Bool()),
       OrdVia<C, &C::State, &C::SetState>("State", TypeInfoCheckBoxState()),
       Ord<&C::Alignment>("Alignment", TypeInfoLeftRight())});
  return cls;
}

TLabel::TLabel() {
  Width = 65;
  Height = 13;
}

const TPropClass& TLabel::PropClass() const {
  static const TPropClass cls(
      "TLabel", &TGraphicControl::PropClass(),
      {Str<&TLabel::Caption>("Caption"), Ord<&TLabel::Alignment>("Alignment", TypeInfoAlignment()),
       Ord<&TLabel::WordWrap>("WordWrap", Bool())});
  return cls;
}

const TPropClass& TTimer::PropClass() const {
  // A timer is not a control, so it starts from the component rows alone and adds an Enabled of
  // its own.
  static const TPropClass cls("TTimer", nullptr, [] {
    std::vector<TPropRow> rows = ComponentRows<TTimer>();
    rows.push_back(Ord<&TTimer::Interval>("Interval", Int()));
    rows.push_back(Ord<&TTimer::Enabled>("Enabled", Bool()));
    return rows;
  }());
  return cls;
}

// --- the form ---------------------------------------------------------------------------

const TTypeInfo& TypeInfoComponent() {
  static const TTypeInfo info{TTypeKind::tkClass, "TComponent", {}, {}};
  return info;
}

// Takes ownership; the component must not be null, as its name is read at once. Infos and
// Components run in parallel, and Index is the shared position. Each TPropInfo has its own
// allocation, so its address survives growth of the vector.
void TForm::Own(std::unique_ptr<Platform::TComponent> component) {
  Infos.push_back(
      std::make_unique<TPropInfo>(TPropInfo{component->GetName(), &TypeInfoComponent(), int(Infos.size())}));
  Components.push_back(std::move(component));
}

// Both lists must be emptied together to stay parallel. Component and TPropInfo pointers handed
// out earlier dangle afterwards.
void TForm::Clear() {
  Components.clear();
  Infos.clear();
}

Platform::TComponent* TForm::FindComponent(std::string_view name) const {
  // An unnamed component cannot be looked up: an empty name finds nothing, even if some
  // component's name is empty.
  if (name.empty()) return nullptr;
  for (const auto& component : Components)
    if (Platform::SameText(component->GetName(), name)) return component.get();
  return nullptr;
}

Platform::TComponent& TForm::GetComponent(int index) const {
  if (index < 0 || index >= ComponentCount()) Platform::RaiseListIndexError(index);
  return *Components[size_t(index)];
}

const TPropInfo* TForm::FindPublishedProp(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (size_t i = 0; i < Components.size(); ++i) {
    std::string current = Components[i]->GetName();
    if (!Platform::SameText(current, name)) continue;
    // Name is itself a writable property, so the stored name may be stale. If Edit1 was renamed
    // Box, looking up "Box" updates the entry in place, and "Edit1" no longer matches. The entry's
    // address stays the same.
    if (Infos[i]->Name != current) Infos[i]->Name = std::move(current);
    return Infos[i].get();
  }
  return nullptr;
}

namespace {
size_t FormSlot(const std::vector<std::unique_ptr<TPropInfo>>& infos, const TPropInfo& info) {
  const size_t i = size_t(info.Index);
  // The index is checked before it is used, then the address is compared: a control's TPropInfo
  // with Index 2 would be in range here but is not the form's own entry.
  if (info.Index < 0 || i >= infos.size() || infos[i].get() != &info)
    throw EPropertyError("TForm has no property " + info.Name);
  return i;
}
}  // namespace

int64_t TForm::GetOrdPropValue(const TPropInfo& info) const {
  // Called only for its check: a foreign TPropInfo is reported as no property of the form, a
  // genuine one as not ordinal.
  FormSlot(Infos, info);
  throw EPropertyError("Property " + info.Name + " is not ordinal");
}

void TForm::SetOrdPropValue(const TPropInfo& info, int64_t) {
  FormSlot(Infos, info);
  throw EPropertyError("Property " + info.Name + " is not ordinal");
}

Variant TForm::GetPropVariant(const TPropInfo& info, bool) const {
  FormSlot(Infos, info);
  return {};
}

void TForm::SetPropVariant(const TPropInfo& info, const Variant& value) {
  FormSlot(Infos, info);
  Platform::RaiseVariantCast(value.VarType(), TypeInfoComponent().Name);
}

TPersistent* TForm::GetObjectPropValue(const TPropInfo& info) const {
  // The form keeps ownership of the component it returns.
  return Components[FormSlot(Infos, info)].get();
}

// Members are initialised in the order the class declares them, not as listed here. Form has to
// come first, since each of the others calls Add on it.
TSampleForm::TSampleForm()
    : Edit(Form.Add<TEdit>("Edit1")),
      Button(Form.Add<TButton>("Button1")),
      CheckBox(Form.Add<TCheckBox>("CheckBox1")),
      Label(Form.Add<TLabel>("Label1")),
      Timer(Form.Add<TTimer>("Timer1")) {}

}  // namespace Headless
