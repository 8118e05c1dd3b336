#pragma once
// TPicture: holds one graphic of any registered kind and loads files by extension. The
// table of (extension, description, class) starts with wmf and emf (metafiles), ico (icons)
// and bmp (bitmaps); other libraries add theirs from their start-up code. Lookups go from the
// newest registration back to the oldest, ignoring letter case, so a later registration of
// an extension wins.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/graphics/Graphic.h"

namespace gui {

class TBitmap;
class TIcon;
class TMetafile;

class TPicture : public TPersistent {
  QUORVEX_CLASS(TPicture, TPersistent)

public:
  TPicture();
  ~TPicture() override;

  // nullptr clears; a TPicture or a TGraphic is copied into a new graphic of the same class.
  void Assign(const TPersistent* Source) override;
  // The class registered for the file's extension loads it. Raises EInvalidGraphic "Unknown
  // picture file extension (.%s)" for an extension without class; when loading fails the
  // picture keeps its graphic.
  void LoadFromFile(const std::string& Filename);
  // As LoadFromFile, through the graphic's LoadSampled: true when the picture now holds only
  // the pixels that a stretch to Sampling's size picks.
  bool LoadSampledFromFile(const std::string& Filename, TStretchSampling& Sampling);
  // As LoadSampledFromFile, through the graphic's LoadSampledOnWhite; a picture drawn
  // straight into Target leaves this picture as it was.
  TLoadedAs LoadSampledOnWhiteFromFile(const std::string& Filename, TStretchSampling& Sampling, TBitmap& Target);
  void SaveToFile(const std::string& Filename);
  // The stored-description form ("Picture.Data"): the class name as a length-prefixed
  // string, then the graphic's own ReadData/WriteData bytes. An empty name is no graphic; a
  // class that is neither registered for a file format nor for streaming raises
  // EClassNotFound "Class %s not found". On any failure the picture keeps its graphic.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(const TGraphic* Value);
  // These replace a graphic of another kind by an empty one of theirs.
  TBitmap* Bitmap();
  TIcon* Icon();
  TMetafile* Metafile();
  int Width() const;
  int Height() const;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  static void RegisterFileFormat(const std::string& AExtension, const std::string& ADescription,
                                 TGraphicClass AGraphicClass);
  // Removes every registration of the class and of classes derived from it.
  static void UnregisterGraphicClass(TGraphicClass AClass);

protected:
  // "Data", stored while there is a graphic (in a descendant form: one unlike the ancestor's).
  void DefineProperties(TFiler* Filer) override;
  void AssignTo(TPersistent* Dest) const override;
  virtual void Changed(TObject* Sender);
  void Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                const std::string& Msg);

private:
  // A new graphic of the class registered for the file's extension.
  std::unique_ptr<TGraphic> GraphicForFile(const std::string& Filename);
  void Adopt(std::unique_ptr<TGraphic> graphic);
  template <class T>
  T* ForceType();

  std::unique_ptr<TGraphic> FGraphic;
};

// One row of the registration table.
struct TFileFormat {
  std::string Extension;
  std::string Description;
  TGraphicClass GraphicClass;
};
// The table in search order: newest registration first.
std::vector<TFileFormat> GetFileFormats();
// "All (*.a;*.b)|*.a;*.b|Desc A (*.a)|*.a|Desc B (*.b)|*.b" over the registrations of the
// class and its descendants, newest first (without the "All" part for a single entry).
std::string GraphicFilter(TGraphicClass GraphicClass);
// The extension of the newest registration of exactly this class.
std::string GraphicExtension(TGraphicClass GraphicClass);
// "*.a;*.b" over the registrations of the class and its descendants.
std::string GraphicFileMask(TGraphicClass GraphicClass);

}  // namespace gui
