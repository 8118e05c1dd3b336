/*
 * Holds one graphic of a class chosen at run time: by file extension when loading a file, by
 * stored class name when reading a stream. Both look in a process-wide table of formats behind a
 * mutex, which also yields the filters for file dialogs. A new graphic is loaded or copied first
 * and then handed to Adopt, which takes ownership, drops the old one and binds its events. Changed
 * then reports the replacement to the picture's own handler, except in ForceType, which adopts an
 * empty graphic silently.
 */
#include "platform/gui/graphics/Picture.h"

#include <mutex>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

namespace {

// The class-wide table, oldest registration first.
class FileFormats {
public:
  static FileFormats& Instance() {
    static FileFormats formats;
    return formats;
  }

  void Add(TFileFormat format) {
    std::lock_guard lock(FMutex);
    FFormats.push_back(std::move(format));
  }
  void Remove(TGraphicClass aClass) {
    std::lock_guard lock(FMutex);
    std::erase_if(FFormats, [&](const TFileFormat& f) { return f.GraphicClass->InheritsFrom(aClass); });
  }
  // Newest first.
  std::vector<TFileFormat> Snapshot() const {
    std::lock_guard lock(FMutex);
    return {FFormats.rbegin(), FFormats.rend()};
  }
  // The class of the newest format that Match accepts, without copying the list (a picture
  // looks its class up for every file it loads).
  template <class TMatch>
  TGraphicClass Find(TMatch Match) const {
    // Match runs under the lock, which is not recursive, so it must not call back into this table.
    // Going backwards lets a later registration override a built-in one for the same extension.
    std::lock_guard lock(FMutex);
    for (auto f = FFormats.rbegin(); f != FFormats.rend(); ++f)
      if (Match(*f)) return f->GraphicClass;
    return nullptr;
  }

private:
  FileFormats()
      : FFormats{{"wmf", "Metafiles", TMetafile::StaticClass()},
                 {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
                 {"ico", "Icons", TIcon::StaticClass()},
                 {"bmp", "Bitmaps", TBitmap::StaticClass()}} {}

  mutable std::mutex FMutex;
  std::vector<TFileFormat> FFormats;
};

TGraphicClass FindExtension(std::string_view extension) {
  return FileFormats::Instance().Find([&](const TFileFormat& f) { return SameText(f.Extension, extension); });
}

// A class named in stored picture data: one registered for a file format, else one
// registered for streaming, so no stored graphic is dropped for want of a file extension.
TGraphicClass FindClassName(std::string_view name) {
  const auto named = [&](const TFileFormat& f) { return SameText(f.GraphicClass->ClassName(), name); };
  if (const TGraphicClass registered = FileFormats::Instance().Find(named)) return registered;
  const TClass streamed = GetClass(name);
  // Stored data may name any streamable class, so one that is not a graphic is refused.
  return streamed && streamed->InheritsFrom(TGraphic::StaticClass()) ? streamed : nullptr;
}

// Descriptions and masks of the class and its descendants, newest first.
void BuildFilter(TGraphicClass graphicClass, std::string& descriptions, std::string& filters, int& count) {
  count = 0;
  for (const TFileFormat& f : FileFormats::Instance().Snapshot()) {
    if (!f.GraphicClass->InheritsFrom(graphicClass) || f.Extension.empty()) continue;
    if (count++) {
      descriptions += '|';
      filters += ';';
    }
    // The built-in bitmap entry gives "Bitmaps (*.bmp)|*.bmp", a text and its mask in a pair.
    descriptions += f.Description + " (*." + f.Extension + ")|*." + f.Extension;
    filters += "*." + f.Extension;
  }
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const std::string& AExtension, const std::string& ADescription,
                                  TGraphicClass AGraphicClass) {
  // Lookups call through GraphicClass without a check, so a null class is kept out of the table.
  if (AGraphicClass) FileFormats::Instance().Add({AExtension, ADescription, AGraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  if (AClass) FileFormats::Instance().Remove(AClass);
}

std::vector<TFileFormat> GetFileFormats() { return FileFormats::Instance().Snapshot(); }

std::string GraphicFilter(TGraphicClass GraphicClass) {
  std::string descriptions, filters;
  int count;
  BuildFilter(GraphicClass, descriptions, filters, count);
  // For TMetafile with the built-in formats this starts "All (*.emf;*.wmf)|*.emf;*.wmf|", and the
  // two single entries follow. One format needs no combined entry, and none gives an empty string.
  return count > 1 ? "All (" + filters + ")|" + filters + "|" + descriptions : descriptions;
}

std::string GraphicExtension(TGraphicClass GraphicClass) {
  // The class must match exactly, unlike in the filters, which take descendants; of the built-in
  // formats TMetafile gives emf, the newer one.
  for (const TFileFormat& f : FileFormats::Instance().Snapshot())
    if (f.GraphicClass == GraphicClass) return f.Extension;
  return {};
}

std::string GraphicFileMask(TGraphicClass GraphicClass) {
  std::string descriptions, filters;
  int count;
  BuildFilter(GraphicClass, descriptions, filters, count);
  return filters;
}

void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  // The old graphic is destroyed here, so pointers got earlier from Graphic or Bitmap end with it.
  // OnChange is bound only now, after any loading, so callers call Changed themselves. Null
  // empties the picture.
  FGraphic = std::move(graphic);
  if (FGraphic) {
    FGraphic->OnChange = Bind(this, &TPicture::Changed);
    FGraphic->OnProgress = Bind(this, &TPicture::Progress);
  }
}

std::unique_ptr<TGraphic> TPicture::GraphicForFile(const std::string& Filename) {
  std::string extension = ExtractFileExt(Filename);
  if (!extension.empty()) extension.erase(0, 1);
  const TGraphicClass graphicClass = FindExtension(extension);
  if (!graphicClass) {
    // A name that leads to no file is reported as such (EFOpenError), whatever its extension.
    const TFileStream readable(Filename, fmOpenRead | fmShareDenyWrite);
    throw EInvalidGraphic("Unknown picture file extension (.%s)", {extension});
  }
  auto graphic = graphicClass->Create<TGraphic>();
  graphic->OnProgress = Bind(this, &TPicture::Progress);
  return graphic;
}

void TPicture::LoadFromFile(const std::string& Filename) {
  // Loaded before it is adopted: if the load throws, the picture keeps its present graphic and no
  // change is reported.
  auto graphic = GraphicForFile(Filename);
  graphic->LoadFromFile(Filename);
  Adopt(std::move(graphic));
  Changed(this);
}

namespace {

// A sampled load leaves no oversized buffer in the sampling, whether it loaded or threw.
struct TTrimmedAfter {
  TStretchSampling& Sampling;
  ~TTrimmedAfter() { Sampling.TrimKept(); }
};

}  // namespace

bool TPicture::LoadSampledFromFile(const std::string& Filename, TStretchSampling& Sampling) {
  auto graphic = GraphicForFile(Filename);
  TBufferedFileStream stream(Filename);
  // Destroyed on leaving the function, so the trim comes after Changed has run its handler, and
  // also when the load throws.
  const TTrimmedAfter trimmed(Sampling);
  const bool sampled = graphic->LoadSampled(stream, Sampling);
  Adopt(std::move(graphic));
  Changed(this);
  return sampled;
}

TLoadedAs TPicture::LoadSampledOnWhiteFromFile(const std::string& Filename, TStretchSampling& Sampling,
                                               TBitmap& Target) {
  auto graphic = GraphicForFile(Filename);
  TBufferedFileStream stream(Filename);
  const TTrimmedAfter trimmed(Sampling);
  const TLoadedAs loaded = graphic->LoadSampledOnWhite(stream, Sampling, Target);
  // The fresh graphic is dropped: the picture keeps what it had, and OnChange does not fire.
  if (loaded == TLoadedAs::DrawnOnWhite) return loaded;
  Adopt(std::move(graphic));
  Changed(this);
  return loaded;
}

void TPicture::SaveToFile(const std::string& Filename) {
  if (FGraphic) FGraphic->SaveToFile(Filename);
}

void TPicture::ReadData(TStream& Stream) {
  // The data is one length byte, the class name and the graphic's own data. A length of zero means
  // an empty picture, and nothing follows.
  uint8_t length = 0;
  Stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  Stream.ReadBuffer(name.data(), length);
  std::unique_ptr<TGraphic> graphic;
  if (!name.empty()) {
    const TGraphicClass graphicClass = FindClassName(name);
    if (!graphicClass) throw EClassNotFound("Class %s not found", {name});
    graphic = graphicClass->Create<TGraphic>();
    graphic->ReadData(Stream);
  }
  Adopt(std::move(graphic));
  Changed(this);
}

void TPicture::WriteData(TStream& Stream) {
  const std::string name(FGraphic ? FGraphic->ClassName() : "");
  const uint8_t length = uint8_t(std::min<size_t>(name.size(), 255));
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  bool hasData = FGraphic != nullptr;
  if (const auto* ancestor = dynamic_cast<const TPicture*>(Filer->Ancestor())) {
    TGraphic* theirs = ancestor->Graphic();
    // Data equal to the ancestor's is left out. When the ancestor has a graphic and this picture
    // has none, the data is still written: a zero length that empties the picture on reading.
    hasData = FGraphic.get() != theirs && !(FGraphic && theirs && FGraphic->Equals(theirs));
  }
  Filer->DefineBinaryProperty("Data", Bind(this, &TPicture::ReadData), Bind(this, &TPicture::WriteData), hasData);
}

void TPicture::SetGraphic(const TGraphic* Value) {
  std::unique_ptr<TGraphic> graphic;
  if (Value) {
    // A new object of the same class, so Value stays the caller's. The copy is complete before
    // Adopt destroys the old graphic, so Value may be this picture's own.
    graphic = Value->ClassType()->Create<TGraphic>();
    graphic->Assign(Value);
  }
  Adopt(std::move(graphic));
  Changed(this);
}

void TPicture::Assign(const TPersistent* Source) {
  if (!Source) return SetGraphic(nullptr);
  if (const auto* picture = dynamic_cast<const TPicture*>(Source)) return SetGraphic(picture->Graphic());
  if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) return SetGraphic(graphic);
  inherited::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) const {
  // Taken when Dest's class is the graphic's own or one it descends from; otherwise the base class
  // decides.
  if (FGraphic && FGraphic->InheritsFrom(Dest->ClassType())) return Dest->Assign(FGraphic.get());
  inherited::AssignTo(Dest);
}

template <class T>
T* TPicture::ForceType() {
  // Asking for another type replaces the graphic with an empty one of that type, and the old
  // contents are lost. The pointer belongs to the picture and lasts until the next Adopt.
  if (!dynamic_cast<T*>(FGraphic.get())) Adopt(std::make_unique<T>());
  return static_cast<T*>(FGraphic.get());
}

TBitmap* TPicture::Bitmap() { return ForceType<TBitmap>(); }
TIcon* TPicture::Icon() { return ForceType<TIcon>(); }
TMetafile* TPicture::Metafile() { return ForceType<TMetafile>(); }

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

// The handler gets the picture as sender, not the graphic, whereas Progress passes the original
// sender on.
void TPicture::Changed(TObject*) { OnChange(this); }

void TPicture::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                        const std::string& Msg) {
  OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

}  // namespace gui
