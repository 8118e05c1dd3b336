// libFuzzer target of the finder's road for one file: the input is saved as a file of every
// registered extension that picks a loader of its own, as the program's registrations
// resolve the extensions, and loaded by the picture object, so that each decodes it: the
// imaging bridge with ImageDataToBitmap, the PNG picture class and the class library's own.
// The imaging library's classes count as one loader: each detects the format by content
// and decodes it the same way (they differ only in how they save). A picture that loads is
// then drawn and compared; the file is loaded sampled, drawn and compared as the search
// does, through one sampling kept from input to input; and it is loaded as the main window's
// previews load it, for an image control of theirs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/BitmapCompare.h"
#include "app/PicturePreview.h"
#include "app/tests/fuzz/FuzzFinder.h"
#include "imaging/ImagingComponents.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/StrUtils.h"

namespace {

// The files an input is written to, removed when the fuzzer ends.
struct TInputFiles {
  std::vector<std::string> Names;
  ~TInputFiles() {
    for (const std::string& name : Names) std::remove(name.c_str());
  }
};

TInputFiles* Inputs;
gui::TBitmap* Reference;
app::TCompareSampling* Sampling;
gui::TImage* Preview;

// One extension for each loader an extension resolves to; the table lists the newest
// registration first, and that one is what an extension picks.
std::vector<std::string> ExtensionPerLoader() {
  const gui::TClass imaging = imaging::TImagingGraphic::StaticClass();
  std::vector<std::string> seen, chosen;
  std::vector<gui::TGraphicClass> loaders;
  for (const gui::TFileFormat& format : gui::GetFileFormats()) {
    const std::string extension = gui::LowerCase(format.Extension);
    if (std::ranges::find(seen, extension) != seen.end()) continue;
    seen.push_back(extension);
    const gui::TGraphicClass loader = format.GraphicClass->InheritsFrom(imaging) ? imaging : format.GraphicClass;
    if (std::ranges::find(loaders, loader) != loaders.end()) continue;
    loaders.push_back(loader);
    chosen.push_back(extension);
  }
  return chosen;
}

void Compare(const std::string& file) {
  try {
    gui::TPicture picture;
    picture.LoadFromFile(file);
    if (picture.Graphic() && !picture.Graphic()->Empty()) {
      gui::TBitmap candidate;
      app::RenderForCompare(*picture.Graphic(), candidate);
      app::CountDifferentBytes(*Reference, candidate);
    }
  } catch (const gui::Exception&) {
  }
  try {
    gui::TBitmap candidate;
    if (app::RenderFileForCompare(file, *Sampling, candidate)) app::CountDifferentBytes(*Reference, candidate);
  } catch (const gui::Exception&) {
  }
  try {
    gui::TPicture preview;
    app::LoadPreview(file, *Preview, preview);
  } catch (const gui::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app::fuzzing::StartProgram();
  static TInputFiles inputs;
  for (const std::string& extension : ExtensionPerLoader())
    inputs.Names.push_back("/tmp/quorvex-fuzz-" + std::to_string(getpid()) + "." + extension);
  Inputs = &inputs;
  Reference = new gui::TBitmap();
  Reference->SetPixelFormat(gui::pf24bit);
  Reference->SetSize(app::CompareSize, app::CompareSize);
  Sampling = new app::TCompareSampling();
  Preview = new gui::TImage();
  Preview->SetBounds(0, 0, 228, 228);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::string& name : Inputs->Names) {
    if (FILE* file = std::fopen(name.c_str(), "wb")) {
      std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
    Compare(name);
  }
  return 0;
}
