// imgconv: the imaging library from the command line, for tests and for looking at files;
// `imgconv --help` says how.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingImageSink.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingOptions.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Streams.h"

using namespace imaging;

namespace {

// A refusal: the file (or value) it concerns and why, in the library's words where it spoke.
struct Failure {
  std::string name, why;
};

// Runs a step on `file`: what the library throws there is told as that file's. Words that
// name `shown` (a temporary file written first) name `file` instead.
template <class Step>
void On(const std::string& file, Step step, const std::string& shown = {}) {
  try {
    step();
  } catch (const Failure&) {
    throw;
  } catch (const gui::EWriteError&) {
    throw Failure{file, "cannot write"};
  } catch (const std::exception& e) {
    throw Failure{file, shown.empty() ? e.what() : gui::StringReplace(e.what(), shown, file, {gui::rfReplaceAll})};
  }
}

struct LoadedImages {
  TImageFileFormat* format = nullptr;
  TDynImageDataArray images;
  ~LoadedImages() { FreeImageDataArray(images); }
};

void Load(const std::string& fileName, LoadedImages& loaded, bool onlyFirst) {
  On(fileName, [&] {
    loaded.format = FileFormatForExtension(DetectFileFormat(fileName));
    if (!loaded.format) {
      // Nothing is detected in a file that cannot be opened either: one that is not there, or
      // cannot be read, is reported as such by the stream that fails to open it.
      const gui::TFileStream readable(fileName, gui::fmOpenRead | gui::fmShareDenyWrite);
      throw Failure{fileName, "not an image in any known format"};
    }
    if (!loaded.format->LoadImagesFromFile(fileName, loaded.images, onlyFirst))
      throw Failure{fileName, "the " + loaded.format->Name() + " could not be decoded"};
  });
}

TDataFormat DataFormatNamed(std::string_view name) {
  for (int32_t value = 0; value <= MaxDataFormatValue; ++value) {
    const TDataFormatInfo* info = FindFormatInfo(TDataFormat(value));
    if (info && value != int32_t(TDataFormat::Default) && gui::SameText(info->Name, name)) return TDataFormat(value);
  }
  throw Failure{"--format " + std::string(name), "unknown data format"};
}

void Info(const std::string& fileName) {
  // Composing an animation would make a canvas-size image of every frame, only for their sizes
  // to be printed: a small file of many small frames on a large canvas takes gigabytes so.
  SetImagingOption(PNGLoadAnimatedOption, 0);
  SetImagingOption(GIFLoadAnimatedOption, 0);
  LoadedImages loaded;
  Load(fileName, loaded, false);
  std::printf("format: %s (%s)\nimages: %zu\n", loaded.format->Extensions().Strings(0).c_str(),
              loaded.format->Name().c_str(), loaded.images.size());
  for (size_t i = 0; i < loaded.images.size(); ++i) {
    const TImageData& image = loaded.images[i];
    std::printf("%zu: %d x %d %s\n", i, image.Width, image.Height, DataFormatName(image.Format).c_str());
  }
}

// OUT is written beside it under another name and moved over it once complete, so that a
// failure leaves an existing OUT alone; the name is let go unless it was moved. What fails is
// told as OUT's.
class PartFile {
public:
  explicit PartFile(const std::string& out) : FOut(out), FPath(out + ".imgconv-" + std::to_string(getpid())) {}
  ~PartFile() {
    FStream.reset();
    if (!FMoved) std::remove(FPath.c_str());
  }
  // Runs a step that writes the file.
  void Write(const std::function<void(gui::TStream&)>& step) {
    On(FOut, [&] {
      if (!FStream) FStream = std::make_unique<gui::TFileStream>(FPath, gui::fmCreate);
      step(*FStream);
    }, FPath);
  }
  void Move() {
    Write([](gui::TStream&) {});
    FStream.reset();
    if (std::rename(FPath.c_str(), FOut.c_str()) != 0) throw Failure{FOut, std::strerror(errno)};
    FMoved = true;
  }

private:
  std::string FOut, FPath;
  std::unique_ptr<gui::TFileStream> FStream;
  bool FMoved = false;
};

void Convert(const std::string& in, const std::string& out, const std::string& dataFormat) {
  std::string extension = gui::ExtractFileExt(out);
  if (!extension.empty()) extension.erase(0, 1);
  TImageFileFormat* target = FileFormatForExtension(extension);
  if (!target) throw Failure{out, "no image file format has the extension \"" + extension + "\""};
  if (!dataFormat.empty()) SetImagingOption(SaveFormatOption, int32_t(DataFormatNamed(dataFormat)));
  PartFile part(out);
  const auto save = [&](TDynImageDataArray& images) {
    part.Write([&](gui::TStream& stream) {
      if (!target->SaveImagesToStream(stream, images, false))
        throw Failure{out, "the " + target->Name() + " cannot hold these images"};
    });
  };
  LoadedImages loaded;
  {
    // A format that writes its images one after another is handed each as the input makes it
    // (an animation's composed images), so that one is held at a time, not all. What goes
    // wrong there is told once the load is over, as the load's own failures are.
    std::exception_ptr failed;
    std::optional<TImageSink> sink;
    if (!target->IsMultiImage())
      sink.emplace([&](const TImageData& image) {
        if (failed) return;
        TDynImageDataArray one{image};  // the load's pixels, lent
        try {
          save(one);
        } catch (...) {
          failed = std::current_exception();
        }
      });
    Load(in, loaded, false);
    if (failed) std::rethrow_exception(failed);
  }
  save(loaded.images);
  part.Move();
}

void WritePam(const std::string& in, const std::string& out) {
  LoadedImages loaded;
  Load(in, loaded, true);
  TImageData& image = loaded.images[0];
  ChangeImageFormat(image, TDataFormat::A8R8G8B8);
  std::string bytes = gui::Format("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                                  {image.Width, image.Height});
  const size_t header = bytes.size();
  bytes.resize(header + size_t(image.Size));
  for (int64_t i = 0; i < image.Size; i += 4) {
    const uint8_t* bgra = image.Bits + i;
    char* rgba = &bytes[header + size_t(i)];
    rgba[0] = char(bgra[2]), rgba[1] = char(bgra[1]), rgba[2] = char(bgra[0]), rgba[3] = char(bgra[3]);
  }
  On(out, [&] { gui::TFileStream(out, gui::fmCreate).WriteBuffer(bytes.data(), int64_t(bytes.size())); });
}

constexpr display::ProbeCommand kCommands[] = {
    {"info", "FILE"}, {"convert", "IN OUT [--format NAME]"}, {"pam", "IN OUT.pam"}};
constexpr display::ProbeTool Tool{
    "imgconv", kCommands,
    "info: prints the detected format, the image count, and each image's size and data format as\n"
    "the file stores it (animation frames at their own sizes).\n"
    "convert: saves every image of IN to OUT in the file format OUT's extension names, converted\n"
    "to data format NAME first; an OUT that exists is left alone when saving fails.\n"
    "pam: saves the first image of IN to OUT.pam as 8-bit RGBA.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  const bool info = args.size() == 2 && command == "info";
  const bool convert = (args.size() == 3 || (args.size() == 5 && args[3] == "--format")) && command == "convert";
  const bool pam = args.size() == 3 && command == "pam";
  if (!info && !convert && !pam) return display::ReportBadCommand(Tool, argc, argv);
  const gui::TModule modules[] = {ImagingModule};
  int status = display::ProbeDone;
  try {
    gui::InitializeModules(modules);
    if (info) Info(args[1]);
    else if (convert) Convert(args[1], args[2], args.size() == 5 ? args[4] : "");
    else WritePam(args[1], args[2]);
  } catch (const Failure& failure) {
    // Names as the probes print them, so that the refusal keeps its one line.
    status = display::ReportRefused(Tool.Name, display::Escaped(failure.name), display::Escaped(failure.why));
  } catch (const std::exception& e) {
    status = display::ReportRefused(Tool.Name, display::Escaped(e.what()));
  }
  gui::FinalizeModules();
  return display::FinishOutput(Tool.Name, status);
}
