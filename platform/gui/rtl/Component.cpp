/*
 * Builds a tree of named components in which an owner deletes what it owns and others are told
 * when a component goes. FComponents and FOwner are the two ends of ownership, and Insert and
 * Remove change them together. Notification passes insertions and removals down from an owner,
 * while FFreeNotifies links components that don't share an owner, in both directions. A name also
 * ties a component to the field of that name in its owner; CheckReference tests the class for that
 * field and SetReference fills or clears it, both only while FOwner is set.
 */
#include "platform/gui/rtl/Component.h"

#include <algorithm>

#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Filer.h"

namespace gui {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

void Erase(std::vector<TComponent*>& list, TComponent* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

int16_t LoWord(int32_t v) { return int16_t(uint32_t(v) & 0xFFFF); }
int16_t HiWord(int32_t v) { return int16_t(uint32_t(v) >> 16); }
// The low half goes through uint16_t so that a negative value doesn't spill its sign into the high
// half: lo -2 and hi 3 give 0x0003FFFE, and LoWord reads -2 back.
int32_t MakeInfo(int16_t lo, int16_t hi) { return int32_t(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16)); }

}  // namespace

bool IsValidIdent(std::string_view Ident) {
  // Only ASCII letters, digits and underscores pass, with no digit first: Button1 is valid,
  // 1Button is not.
  return !Ident.empty() && IsIdentStart(Ident.front()) && std::all_of(Ident.begin(), Ident.end(), IsIdentChar);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The order matters: the whole subtree is marked as being destroyed first, partners are told
  // while the owned components still exist, and the owner is left last.
  Destroying();
  NotifyPartnersFreed();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::NotifyFreed() {
  // Does the destructor's telling early, without destroying anything. The destructor later finds
  // the partner list empty and no owner, unless new links were made in between.
  NotifyPartnersFreed();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::NotifyPartnersFreed() {
  // Each partner is unlinked before it is told, so one that does not call the inherited
  // Notification keeps no pointer to this component.
  while (!FFreeNotifies.empty()) {
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    partner->RemoveNotification(this);
    partner->Notification(this, opRemove);
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  const int index = ComponentIndex();
  // Out of range positions are clamped rather than refused: with 5 components, 9 becomes 4 and -1
  // becomes 0.
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == index) return;
  list.erase(list.begin() + index);
  list.insert(list.begin() + Value, this);
}

void TComponent::SetName(std::string_view NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError("'%s' is not a valid component name", {NewName});
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  // The checks that can throw come before the first change, so a refused name leaves both the old
  // name and the owner's field as they were.
  CheckReference(NewName);
  // SetReference finds the field by FName, so the old name's field must be cleared before the
  // rename and the new one filled after it.
  SetReference(false);
  FName = NewName;
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName) {
  // A new name that SameText holds equal to the current one passes without a search, and so does
  // an unnamed component being inserted, since both names are then empty.
  if (!AComponent || SameText(CurName, NewName)) return;
  const TComponent* other = FindComponent(NewName);
  if (other && other != AComponent) throw EComponentError("A component named %s already exists", {NewName});
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Runs before the component leaves its present owner, so a name clash leaves it where it was.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  // CheckReference looks at FOwner's class, so the component has to be inserted first and taken
  // out again on failure. It then has no owner, as the former one has already let it go.
  Insert(AComponent);
  try {
    AComponent->CheckReference(AComponent->FName);
  } catch (...) {
    Remove(AComponent);
    throw;
  }
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while the component is still in the list, so it is told of its own removal too.
  // SetReference also needs FOwner, which Remove clears.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // The list is read afresh on each round, because a destructor or Notification may take further
  // components out of it.
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Owned partners of free notifications are told as they go; the rest go silently.
    if (instance->FComponentState.Contains(csFreeNotification)) RemoveComponent(instance);
    else Remove(instance);
    delete instance;
  }
}

void TComponent::Destroying() {
  // The flag ends the walk at a component already marked, whose own components were marked with
  // it.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // The list may shrink while it is told, when a component frees another in its Notification.
  for (size_t i = FComponents.size(); i > 0; --i) {
    // If the list shrinks from 5 to 2 while the last component is told, i drops to 4, is cut to 2,
    // and the walk goes on with element 1.
    if (i > FComponents.size()) i = FComponents.size();
    if (i == 0) break;
    FComponents[i - 1]->Notification(AComponent, Operation);
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components with the same owner need no link, since the owner's Notification reaches both.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      // Makes the link mutual. The partner calls back once more, finds itself listed and stops, so
      // the recursion ends.
      AComponent->FreeNotification(this);
    }
  }
  // Set for components of the same owner as well: DestroyComponents reads it to choose
  // RemoveComponent, which notifies, over the silent Remove.
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  // Both sides are erased, since a pointer left on either one would later be used to notify a
  // component that may be gone.
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) { Erase(FFreeNotifies, AComponent); }

void TComponent::CheckReference(std::string_view AName) const {
  if (!FOwner) return;
  const TFieldEntry* field = FieldAddress(FOwner->ClassType(), AName);
  if (field && !InheritsFrom(field->FieldClass)) throw EInvalidCast("Invalid class typecast");
}

// Clearing goes by identity: a component being destroyed no longer knows its class.
void TComponent::SetReference(bool Enable) {
  if (!FOwner) return;
  const TFieldEntry* field = FieldAddress(FOwner->ClassType(), FName);
  if (!field) return;
  if (Enable && InheritsFrom(field->FieldClass)) field->Set(FOwner, this);
  else if (!Enable && field->Get(FOwner) == this) field->Set(FOwner, nullptr);
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::DefineProperties(TFiler* Filer) {
  const auto* ancestor = dynamic_cast<const TComponent*>(Filer->Ancestor());
  // A position half is stored only where it differs from the ancestor's, or from 0 without one.
  // With the ancestor at Left 8, Top 8 and this component at Left 8, Top 24, only Top is written.
  const int32_t info = ancestor ? ancestor->FDesignInfo : 0;
  Filer->DefineProperty("Left", Bind(this, &TComponent::ReadLeft), Bind(this, &TComponent::WriteLeft),
                        LoWord(FDesignInfo) != LoWord(info));
  Filer->DefineProperty("Top", Bind(this, &TComponent::ReadTop), Bind(this, &TComponent::WriteTop),
                        HiWord(FDesignInfo) != HiWord(info));
}

// Each reader replaces its own half and keeps the other, so Left and Top may arrive in either
// order or alone.
void TComponent::ReadLeft(TReader* Reader) { FDesignInfo = MakeInfo(int16_t(Reader->ReadInteger()), HiWord(FDesignInfo)); }
void TComponent::ReadTop(TReader* Reader) { FDesignInfo = MakeInfo(LoWord(FDesignInfo), int16_t(Reader->ReadInteger())); }
void TComponent::WriteLeft(TWriter* Writer) { Writer->WriteInteger(LoWord(FDesignInfo)); }
void TComponent::WriteTop(TWriter* Writer) { Writer->WriteInteger(HiWord(FDesignInfo)); }

QUORVEX_PUBLISHED_DEF(TComponent, QUORVEX_PROPERTY(Name).Stored(false), QUORVEX_PROPERTY(Tag).Default(0))

}  // namespace gui
