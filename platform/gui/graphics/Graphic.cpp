/*
 * Supplies the behaviour picture classes share on top of their own stream loading and saving. File
 * calls open a stream and pass it to the stream methods, while form data goes through ReadData and
 * WriteData. Equals compares the bytes WriteData gives, and DefineProperties uses that to decide
 * whether a descendant form stores its own copy.
 */
#include "platform/gui/graphics/Graphic.h"

#include <cstring>

#include "platform/gui/streams/Filer.h"

namespace gui {

// Decoders read headers, chunks and rows a few bytes at a time: buffered, that costs one
// system call per buffer.
void TGraphic::LoadFromFile(const std::string& FileName) {
  TBufferedFileStream stream(FileName);
  LoadFromStream(stream);
}

bool TGraphic::LoadSampled(TStream& Stream, TStretchSampling&) {
  LoadFromStream(Stream);
  return false;
}

TLoadedAs TGraphic::LoadSampledOnWhite(TStream& Stream, TStretchSampling& Sampling, TBitmap&) {
  return LoadSampled(Stream, Sampling) ? TLoadedAs::Sampled : TLoadedAs::Whole;
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::ReadData(TStream& Stream) {
  // An empty graphic is stored as no bytes, so a stream already at its end leaves the picture
  // alone and no decoder meets missing data.
  if (Stream.Position() < Stream.Size()) LoadFromStream(Stream);
}

void TGraphic::WriteData(TStream& Stream) {
  if (!Empty()) SaveToStream(Stream);
}

bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  // Emptiness settles the answer before either side is encoded.
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream mine, theirs;
  WriteData(mine);
  Graphic->WriteData(theirs);
  return mine.Size() == theirs.Size() && std::memcmp(mine.Memory(), theirs.Memory(), size_t(mine.Size())) == 0;
}

void TGraphic::DefineProperties(TFiler* Filer) {
  // Null when there is no ancestor or it is not a graphic; then being non-empty decides alone.
  auto* ancestor = dynamic_cast<TGraphic*>(Filer->Ancestor());
  const bool hasData = ancestor ? !Equals(ancestor) : !Empty();
  Filer->DefineBinaryProperty("Data", Bind(this, &TGraphic::ReadData), Bind(this, &TGraphic::WriteData), hasData);
}

void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::Changed(TObject*) {
  // Set before the listeners run, so a handler reads Modified as true and may clear it.
  FModified = true;
  OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                        const std::string& Msg) {
  OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

}  // namespace gui
