#include "app/Unit1.h"

#include "app/About.h"
#include "app/BitmapCompare.h"
#include "platform/gui/Picture.h"
#include "platform/gui/Unicode.h"

namespace app {

using namespace gui;

TSimilarForm* SimilarForm = nullptr;

TSimilarForm::TFinderState::TFinderState() {
  ReferenceBitmap.SetPixelFormat(pf24bit);
  CandidateBitmap.SetPixelFormat(pf24bit);
}

TSimilarForm::~TSimilarForm() {
  if (SimilarForm == this) SimilarForm = nullptr;
}

void TSimilarForm::FormShow(TObject*) {
  if (!FState) FState = std::make_unique<TFinderState>();
}

void TSimilarForm::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = !FSearching;
  if (FSearching) FCloseRequested = true;
}

void TSimilarForm::FormClose(TObject*, TCloseAction&) {
  // Only reached when no search runs (FormCloseQuery refuses otherwise).
  FState.reset();
}

void TSimilarForm::BitBtn1Click(TObject*) {
  if (!FState || !OpenDialog1->Execute()) return;
  const std::string fileName = OpenDialog1->FileName();
  TPicture picture;
  picture.LoadFromFile(fileName);
  if (!picture.Graphic()) return;
  // Rendered first, so that a picture that cannot be compared leaves everything as it was.
  TBitmap reference;
  reference.SetPixelFormat(pf24bit);
  RenderForCompare(*picture.Graphic(), reference);
  Image1->Picture()->Assign(&picture);
  Label2->SetCaption(fileName);
  FState->ReferenceBitmap.Assign(&reference);
  Image2->Picture()->Assign(nullptr);
  Panel2->SetCaption("");
  ListView1->Items()->Clear();
}

void TSimilarForm::BitBtn3Click(TObject*) { BreakRequested = 1; }

void TSimilarForm::Tree1Change(TObject*, vet::PVirtualNode) {
  const std::u16string path = Tree1->SelectedParsingPath();
  Label1->SetCaption(WideToUtf8(path));
}

void TSimilarForm::Timer1Timer(TObject*) { ProgressBar1->StepIt(); }

void TSimilarForm::ListView1Click(TObject*) {
  TListItem* selected = ListView1->Selected();
  if (ListView1->Items()->Count() == 0 || !selected) return;
  Panel2->SetCaption("");
  Image2->Picture()->LoadFromFile(selected->Caption());
}

void TSimilarForm::About1Click(TObject*) {
  if (AboutBox) AboutBox->ShowModal();
}

void TSimilarForm::CompareBitmaps(TBitmap& Reference, TBitmap& Candidate) {
  ImageMatched = 0;
  const std::optional<int64_t> count = CountDifferentBytes(Reference, Candidate);
  if (count && WithinLevel(*count, ComboBox3->ItemIndex())) ImageMatched = 1;
  Application->ProcessMessages();
}

void TSimilarForm::SetSearchingLook(bool Searching) {
  for (TControl* input : std::initializer_list<TControl*>{BitBtn1, BitBtn2, Tree1, ListView1, ComboBox3, CheckBox1})
    input->SetEnabled(!Searching);
  BitBtn3->SetEnabled(Searching);
  Timer1->SetEnabled(Searching);
  ProgressBar1->SetVisible(Searching);
}

}  // namespace app
