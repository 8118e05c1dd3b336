#pragma once
// The ways a skin manager that controls still name can go: deleted while active or inactive,
// or freed with the form that owns it.
#include <array>
#include <string>

#include "platform/gui/forms/Forms.h"
#include "skin/engine/SkinManager.h"

namespace skin::testing {

struct TManagerEnd {
  const char* Name;
  bool Owned;   // the manager belongs to a form of its own, freed with it
  bool Active;  // still active when it goes
};

inline constexpr std::array<TManagerEnd, 3> ManagerEnds{{{"deleted while active", false, true},
                                                         {"deleted while inactive", false, false},
                                                         {"freed with its form while inactive", true, false}}};

// The form a manager of End belongs to (its owner when End.Owned), and the end itself.
struct TManagerHolder {
  explicit TManagerHolder(const TManagerEnd& AEnd) : End(AEnd), Form(new gui::TForm(nullptr)) {}
  gui::TComponent* Owner() const { return End.Owned ? Form : nullptr; }
  // Ends Manager the way End says; the holding form goes too.
  void Finish(TsSkinManager* Manager) {
    if (!End.Active) Manager->SetActive(false);
    if (!End.Owned) delete Manager;
    delete Form;
  }
  const TManagerEnd& End;
  gui::TForm* Form;
};

// A second manager, not the default one, owned by Owner, with the skin Name of Folder loaded.
inline TsSkinManager* SecondManager(gui::TComponent* Owner, const std::string& Folder, const std::string& Name) {
  auto* manager = new TsSkinManager(Owner);
  manager->SetSkinDirectory(Folder);
  manager->SetSkinName(Name);
  return manager;
}

}  // namespace skin::testing
