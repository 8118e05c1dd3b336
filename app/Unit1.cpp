#include "app/Unit1.h"

#include "app/About.h"
#include "app/BitmapCompare.h"
#include "app/LoadFailure.h"
#include "app/PicturePreview.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/kernel/PathText.h"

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
  // One load serves the comparison and the preview: sampled on a grid that compares as the
  // picture loaded at the comparison size, or whole where its class cannot hand out rows.
  TStretchSampling sampling = PreviewAndCompareSampling(*Image1);
  TPicture loaded;
  TBitmap reference;
  bool sampled = false;
  try {
    sampled = loaded.LoadSampledFromFile(fileName, sampling);
    if (!loaded.Graphic()) return;
    // Rendered first, so that a picture that cannot be compared leaves everything as it was.
    reference.SetPixelFormat(pf24bit);
    RenderForCompare(*loaded.Graphic(), reference);
  } catch (Exception& e) {
    NameFileIn(e, fileName);
    throw;
  }
  TPicture preview;
  if (sampled) DrawPreview(loaded, sampling.SourceWidth(), sampling.SourceHeight(), *Image1, preview);
  else DrawPreview(loaded, loaded.Width(), loaded.Height(), *Image1, preview);
  Image1->Picture()->Assign(&preview);
  Label2->SetCaption(fileName);
  FState->ReferenceBitmap.Assign(&reference);
  Image2->Picture()->Assign(nullptr);
  Panel2->SetCaption("");
  ListView1->Items()->Clear();
}

void TSimilarForm::BitBtn3Click(TObject*) { BreakRequested = 1; }

void TSimilarForm::Tree1Change(TObject*, vet::PVirtualNode) {
  // The folder's own bytes, which need not be UTF-8: the search opens it by this caption.
  Label1->SetCaption(win::WidePathToPosix(Tree1->SelectedParsingPath()));
}

void TSimilarForm::Timer1Timer(TObject*) { ProgressBar1->StepIt(); }

void TSimilarForm::ListView1Click(TObject*) {
  TListItem* selected = ListView1->Selected();
  if (ListView1->Items()->Count() == 0 || !selected) return;
  Panel2->SetCaption("");
  TPicture preview;
  LoadPreview(selected->Caption(), *Image2, preview);
  Image2->Picture()->Assign(&preview);
}

void TSimilarForm::About1Click(TObject*) {
  if (AboutBox) AboutBox->ShowModal();
}

void TSimilarForm::CompareBitmaps(TBitmap& Reference, TBitmap& Candidate) {
  ImageMatched = 0;
  // A picture unlike the reference is told apart after a few rows: counting stops at the
  // level's threshold.
  const int level = ComboBox3->ItemIndex();
  const std::optional<int64_t> count = CountDifferentBytes(Reference, Candidate, LevelThreshold(level));
  if (count && WithinLevel(*count, level)) ImageMatched = 1;
  Application->ProcessMessages();
}

void TSimilarForm::SetSearchingLook(bool Searching) {
  for (TControl* input : std::initializer_list<TControl*>{BitBtn1, BitBtn2, Tree1, ListView1, ComboBox3, CheckBox1})
    input->SetEnabled(!Searching);
  BitBtn3->SetEnabled(Searching);
  Timer1->SetEnabled(Searching);
  ProgressBar1->SetVisible(Searching);
}

QUORVEX_PUBLISHED_DEF(TSimilarForm,
    QUORVEX_FIELD(Label9), QUORVEX_FIELD(Label2), QUORVEX_FIELD(Panel1), QUORVEX_FIELD(Image1),
    QUORVEX_FIELD(Tree1), QUORVEX_FIELD(Label8), QUORVEX_FIELD(Label7), QUORVEX_FIELD(Label6),
    QUORVEX_FIELD(Panel3), QUORVEX_FIELD(Label3), QUORVEX_FIELD(BitBtn1), QUORVEX_FIELD(Label4),
    QUORVEX_FIELD(ComboBox3), QUORVEX_FIELD(CheckBox1), QUORVEX_FIELD(Label5),
    QUORVEX_FIELD(BitBtn2), QUORVEX_FIELD(BitBtn3), QUORVEX_FIELD(Label1), QUORVEX_FIELD(Panel2),
    QUORVEX_FIELD(Image2), QUORVEX_FIELD(ListView1), QUORVEX_FIELD(ProgressBar1),
    QUORVEX_FIELD(Timer1), QUORVEX_FIELD(OpenDialog1), QUORVEX_FIELD(ImageList2),
    QUORVEX_FIELD(XPManifest1), QUORVEX_FIELD(MainMenu1), QUORVEX_FIELD(About1),
    QUORVEX_METHOD(FormShow), QUORVEX_METHOD(FormClose), QUORVEX_METHOD(FormCloseQuery),
    QUORVEX_METHOD(BitBtn1Click), QUORVEX_METHOD(BitBtn2Click), QUORVEX_METHOD(BitBtn3Click),
    QUORVEX_METHOD(Tree1Change), QUORVEX_METHOD(Timer1Timer), QUORVEX_METHOD(ListView1Click),
    QUORVEX_METHOD(About1Click))

}  // namespace app
