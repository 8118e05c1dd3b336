/*
 * The file and property-data entry points all end in LoadFromStream and SaveToStream, so a graphic
 * class that supplies those two gets the rest. Changes run through Changed, which sets the
 * modified flag before it raises OnChange.
 */
#include "platform/gui/Graphic.h"

namespace gui {

void TGraphic::LoadFromFile(const std::string& FileName) {
  // Denies writers only, so others may still read the file during the load.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::ReadData(TStream& Stream) { LoadFromStream(Stream); }
void TGraphic::WriteData(TStream& Stream) { SaveToStream(Stream); }

void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

// Setting true notifies through Changed; clearing the flag is silent.
void TGraphic::SetModified(bool Value) {
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                        const std::string& Msg) {
  OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

}  // namespace gui
