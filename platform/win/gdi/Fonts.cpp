#include "platform/win/gdi/Fonts.h"

#include "platform/win/gdi/CharacterKinds.h"
#include "platform/win/gdi/FontFaceImpl.h"
#include "platform/win/gdi/SymbolFace.h"
#include "platform/win/kernel/AllocationBudget.h"
#include "platform/win/kernel/BudgetedAllocator.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <tuple>

// GCC names an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_ASAN 1
#endif
#endif
#if defined(QUORVEX_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace win::gdi {

namespace {

// The play open on the thread, whose fonts are its own (FontPlayScope).
thread_local FontPlayScope::State* tPlay = nullptr;

// Whether FreeType's allocations on the thread are charged to its budgets (FreeTypeWorkFor).
// Called on the thread whose work needs it, under FreeTypeMutex. The library's own state,
// kept for good, counts against none.
thread_local bool tChargeFreeType = false;

void* AllocateForFreeType(long size) {
  if (tChargeFreeType) return BudgetedMalloc(size_t(size));
  const TOutsideBudgets none;
  return BudgetedMalloc(size_t(size));
}

void* ReallocateForFreeType(void* block, long size) {
  if (tChargeFreeType) return BudgetedRealloc(block, size_t(size));
  const TOutsideBudgets none;
  return BudgetedRealloc(block, size_t(size));
}

FT_Library Library() {
  static FT_Library lib = [] {
    static FT_MemoryRec_ memory{nullptr, [](FT_Memory, long size) { return AllocateForFreeType(size); },
                                [](FT_Memory, void* block) { BudgetedFree(block); },
                                [](FT_Memory, long, long size, void* block) { return ReallocateForFreeType(block, size); }};
    const TOutsideBudgets forGood;
    FT_Library l = nullptr;
    if (FT_New_Library(&memory, &l) != 0) return FT_Library{};
    FT_Add_Default_Modules(l);
    FT_Set_Default_Properties(l);
    return l;
  }();
  return lib;
}

std::string Lower(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(std::tolower(int(c))) : '?';
  return out;
}

// The dialog faces ("MS Sans Serif" 8 pt and its kin) set lower-case text 5 pixels wide on
// average at 11 pixels; forms are laid out for that. The stand-in is chosen by that metric:
// Liberation Sans Narrow (fonts-liberation) averages 4.6 there, where DejaVu Sans
// Condensed, at 5.5, cuts captions such as "with Compare" in a 64-pixel label.
constexpr const char* kDialogFamily = "Liberation Sans Narrow";

// Windows face names onto the families that are installed.
std::string FamilyFor(const LOGFONTW& log) {
  static const char* const kMono[] = {"courier new", "courier", "lucida console", "consolas", "fixedsys",
                                      "terminal", "dejavu sans mono", "monospace"};
  static const char* const kSerif[] = {"times new roman", "times", "georgia", "serif", "dejavu serif"};
  static const char* const kDialog[] = {"ms sans serif", "microsoft sans serif", "ms shell dlg", "ms shell dlg 2",
                                        "tahoma"};
  const std::string name = Lower(log.lfFaceName);
  for (const char* m : kMono)
    if (name == m) return "DejaVu Sans Mono";
  for (const char* m : kSerif)
    if (name == m) return "DejaVu Serif";
  if (name.empty() && ((log.lfPitchAndFamily & 3) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN))
    return "DejaVu Sans Mono";
  for (const char* m : kDialog)
    if (name == m) return kDialogFamily;
  return "DejaVu Sans";
}

struct FaceFile {
  std::string path;
  int index = 0;
};

void LoadFontconfig() {
  static const bool loaded = [] {
#if defined(QUORVEX_ASAN)
    __lsan::ScopedDisabler not_ours;  // fontconfig's configuration parser loses a few bytes for good
#endif
    return FcInit() == FcTrue;
  }();
  (void)loaded;
}

// A request for a family and style, with fontconfig's substitutions applied; the caller
// destroys it.
FcPattern* Request(const std::string& family, bool bold, bool italic) {
  LoadFontconfig();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  return pat;
}

FaceFile Match(const std::string& family, bool bold, bool italic) {
  FaceFile out{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
  FcPattern* pat = Request(family, bold, italic);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      out.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

// A font file's bytes, mapped once while faces are open on it, so that they share its
// resident pages; let go with the last of them, so that what a play opened goes with it.
struct MappedFile {
  std::span<const FT_Byte> bytes;
  int faces = 0;
};
using MappedFiles = std::map<std::string, MappedFile>;

// FreeType lock held, as for everything below. Kept past the exit, for the process's faces
// that the exit destroys.
MappedFiles& Mapped() {
  static auto* mapped = new MappedFiles;
  return *mapped;
}

// Files whose last face FreeType has destroyed, unmapped once it is done with them
// (CloseFace): it finalises a face's client data before it lets go of the face's tables.
std::vector<MappedFiles::iterator>& LetGo() {
  static auto* files = new std::vector<MappedFiles::iterator>;
  return *files;
}

void UnmapLetGo() {
  for (MappedFiles::iterator it : LetGo()) {
    munmap(const_cast<FT_Byte*>(it->second.bytes.data()), it->second.bytes.size());
    Mapped().erase(it);
  }
  LetGo().clear();
}

// The file mapped, or the end of Mapped() when it cannot be read.
MappedFiles::iterator MapFile(const std::string& path) {
  auto [it, added] = Mapped().try_emplace(path);
  if (!added) return it;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* bytes = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (bytes != MAP_FAILED) it->second.bytes = {static_cast<const FT_Byte*>(bytes), size_t(st.st_size)};
  }
  if (fd >= 0) close(fd);
  if (!it->second.bytes.empty()) return it;
  Mapped().erase(it);
  return Mapped().end();
}

// A face of the file, or null.
FT_Face OpenFace(const FaceFile& file) {
  if (!Library()) return nullptr;
  const MappedFiles::iterator mapped = MapFile(file.path);
  if (mapped == Mapped().end()) return nullptr;
  const std::span<const FT_Byte> bytes = mapped->second.bytes;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(Library(), bytes.data(), FT_Long(bytes.size()), file.index, &face) != 0) {
    if (mapped->second.faces == 0) LetGo().push_back(mapped);
    UnmapLetGo();
    return nullptr;
  }
  ++mapped->second.faces;
  face->generic.data = new MappedFiles::iterator(mapped);
  face->generic.finalizer = [](void* object) {
    auto* mapped = static_cast<MappedFiles::iterator*>(static_cast<FT_Face>(object)->generic.data);
    if (--(*mapped)->second.faces == 0) LetGo().push_back(*mapped);
    delete mapped;
  };
  return face;
}

// Lets go of a face, and of its file with the last face open on it.
void CloseFace(FT_Face face) {
  FT_Done_Face(face);
  UnmapLetGo();
}

// A face that may stand in for characters a realised face lacks.
struct Candidate {
  FaceFile file;
  FcCharSet* chars = nullptr;  // kept for the life of the process
};

// The scalable faces fontconfig ranks for a request, best first, each with the characters
// it covers; sorted once per family and style. Colour bitmap faces (emoji strikes) are left
// out: they cannot be drawn at the text's size.
const std::vector<Candidate>& Candidates(const std::string& family, bool bold, bool italic) {
  static std::mutex m;
  static std::map<std::tuple<std::string, bool, bool>, std::vector<Candidate>> sorted;
  std::lock_guard lock(m);
  auto [it, added] = sorted.try_emplace({family, bold, italic});
  if (!added) return it->second;
  FcPattern* pat = Request(family, bold, italic);
  FcResult result;
  if (FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcBool outline = FcFalse;
      FcChar8* file = nullptr;
      FcCharSet* chars = nullptr;
      Candidate c;
      if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline ||
          FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
          FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
        continue;
      c.file.path = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(font, FC_INDEX, 0, &c.file.index);
      c.chars = FcCharSetCopy(chars);
      it->second.push_back(c);
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pat);
  return it->second;
}

int Round(double v) { return int(std::lround(v)); }

}  // namespace

std::mutex& FreeTypeMutex() {
  static std::mutex m;
  return m;
}

FreeTypeWorkFor::FreeTypeWorkFor(bool playsOwn) : FOuter(std::exchange(tChargeFreeType, playsOwn)) {}

FreeTypeWorkFor::~FreeTypeWorkFor() { tChargeFreeType = FOuter; }


FontFace::~FontFace() {
  if (!impl) return;
  std::lock_guard lock(FreeTypeMutex());
  for (auto& [face, font] : impl->shapers) hb_font_destroy(font);
  if (impl->face) CloseFace(impl->face);
  for (auto& [file, face] : impl->fallbacks)
    if (face) CloseFace(face);
}

FT_Face FontFace::Impl::FallbackFor(char32_t ch) const {
  for (const Candidate& c : Candidates(family, bold, italic)) {
    if (!FcCharSetHasChar(c.chars, FcChar32(ch))) continue;
    auto [it, added] = fallbacks.try_emplace({c.file.path, c.file.index}, nullptr);
    if (added) {
      FT_Face opened = OpenFace(c.file);
      if (opened && FT_Set_Char_Size(opened, charWidth, charHeight, 72, 72) != 0) {
        CloseFace(opened);
        opened = nullptr;
      }
      it->second = opened;
    }
    if (it->second && FT_Get_Char_Index(it->second, FT_ULong(ch)) != 0) return it->second;
  }
  return nullptr;
}

FT_Face FontFace::Impl::FaceFor(char32_t ch) const {
  if (!face || FT_Get_Char_Index(face, FT_ULong(ch)) != 0 || IsControlCharacter(ch) || IsInvisibleFormat(ch))
    return face;
  return FallbackFor(ch);
}

namespace {

// Equal requests share the realised face.
using FaceKey = std::tuple<std::string, bool, bool, LONG, LONG, LONG, bool, bool, bool, std::u16string, BYTE>;

}  // namespace

struct FontPlayScope::State {
  // What FreeType holds for the play's faces and its glyphs are charged here, and to the
  // thread's budgets; closed after the faces are let go.
  TAllocationBudget budget{GlyphBytesPerPlay + FaceBytesPerPlay};
  std::map<FaceKey, std::shared_ptr<const FontFace>> faces;
  int64_t held = 0;
  bool full = false;  // a glyph was left blank for the bound
  std::vector<std::pair<int64_t, TAllocationBudget::TPayer>> charges;

  // FreeType lock held.
  void Keep(Glyph& g) {
    const int64_t bytes = int64_t(g.coverage.capacity());
    if (bytes == 0) return;
    TAllocationBudget::TPayer payer = 0;
    if (held + bytes > GlyphBytesPerPlay || !TAllocationBudget::Charge(bytes, payer)) {
      full = true;
      g.coverage = {};
      g.width = g.height = 0;
      return;
    }
    held += bytes;
    if (!charges.empty() && charges.back().second == payer) charges.back().first += bytes;
    else charges.emplace_back(bytes, payer);
  }

  void GiveBack() {
    {
      std::lock_guard lock(FreeTypeMutex());
      for (auto& [key, face] : faces) face->impl->DropGlyphs();
    }
    for (auto& [bytes, payer] : charges) TAllocationBudget::Credit(bytes, payer);
    charges.clear();
    held = 0;
    full = false;
  }
};

void FontFace::Impl::ReportMissing(const FontFace& f, char32_t ch) const {
  // A face the play had no room left for is no character missing from the fonts.
  if ((play && play->budget.Exceeded()) || std::exchange(missingReported, true)) return;
  std::string name;
  for (char16_t c : f.faceName) name += c < 0x80 ? char(c) : '?';
  std::fprintf(stderr, "quorvex: no installed font has U+%04X (asked of \"%s\", %d pixels high); "
               "such characters are drawn as boxes\n", unsigned(ch), name.c_str(), f.height);
}

FontPlayScope::FontPlayScope() : FState(std::make_unique<State>()), FOuter(tPlay) { tPlay = FState.get(); }

FontPlayScope::~FontPlayScope() {
  FState->GiveBack();
  {
    std::lock_guard lock(FreeTypeMutex());
    for (auto& [key, face] : FState->faces) face->impl->play = nullptr;
  }
  tPlay = FOuter;
}

bool FontPlayScope::Open() { return tPlay != nullptr; }

int64_t FontPlayScope::HeldGlyphBytes() { return tPlay ? tPlay->held : 0; }

void FontPlayScope::Trim() {
  if (tPlay && tPlay->full) tPlay->GiveBack();
}

void FontFace::Impl::DropGlyphs() const {
  glyphs.clear();
  shapedGlyphs.clear();
}

const Glyph& FontFace::GlyphOf(char32_t ch) const {
  std::lock_guard lock(FreeTypeMutex());
  const FreeTypeWorkFor work(impl->play != nullptr);
  auto it = impl->glyphs.find(ch);
  if (it != impl->glyphs.end()) return it->second;
  Glyph& g = impl->glyphs[ch];
  if (impl->symbolSize) {
    g = SymbolGlyph(ch, impl->symbolSize);
    if (impl->play) impl->play->Keep(g);
    return g;
  }
  if (!impl->face || IsInvisibleFormat(ch)) return g;
  FT_Face face = impl->FaceFor(ch);
  if (!face) {
    impl->ReportMissing(*this, ch);
    face = impl->face;
  }
  impl->Render(face, FT_Get_Char_Index(face, FT_ULong(ch)), g);
  if (IsCombiningMark(ch)) {
    g.mark = true;
    g.advance = 0;
  }
  return g;
}

const Glyph& FontFace::MetricsOf(char32_t ch) const {
  std::lock_guard lock(FreeTypeMutex());
  const FreeTypeWorkFor work(impl->play != nullptr);
  auto it = impl->metrics.find(ch);
  if (it != impl->metrics.end()) return it->second;
  Glyph& g = impl->metrics[ch];
  if (impl->symbolSize) {
    g.advance = SymbolGlyph(ch, impl->symbolSize).advance;
    return g;
  }
  if (!impl->face || IsInvisibleFormat(ch)) return g;
  FT_Face face = impl->FaceFor(ch);
  if (!face) face = impl->face;
  impl->Render(face, FT_Get_Char_Index(face, FT_ULong(ch)), g, false);
  if (IsCombiningMark(ch)) {
    g.mark = true;
    g.advance = 0;
  }
  return g;
}

void FontFace::Impl::Render(FT_Face face, FT_UInt index, Glyph& g, bool render) const {
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Glyph(face, index, loadFlags) == 0) g.advance = int((face->glyph->advance.x + 32) >> 6);
  if (!render || (play && play->full)) return;  // a play past its bound draws no more glyphs this call
  if (rotated) {
    FT_Set_Transform(face, &rotation, nullptr);
    if (FT_Load_Glyph(face, index, loadFlags) != 0) return;
  }
  if (FT_Render_Glyph(face->glyph, renderMode) != 0) return;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.coverage.resize(size_t(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      const uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      g.coverage[size_t(y) * g.width + x] = v;
    }
  }
  if (play) play->Keep(g);
}

namespace {

std::shared_ptr<FontFace> NewFace(const LOGFONTW& log, const std::string& family, bool bold, bool italic,
                                  const std::u16string& face_name) {
  auto f = std::make_shared<FontFace>();
  f->impl = std::make_unique<FontFace::Impl>();
  f->faceName = face_name;
  f->weight = log.lfWeight ? log.lfWeight : FW_NORMAL;
  f->italic = italic;
  f->underline = log.lfUnderline;
  f->strikeOut = log.lfStrikeOut;
  f->charSet = log.lfCharSet;
  if (IsSymbolFace(face_name)) {
    f->impl->symbolSize = std::clamp(log.lfHeight < 0 ? -log.lfHeight : log.lfHeight > 0 ? log.lfHeight : 12, 1, 1000);
    SetSymbolMetrics(*f, f->impl->symbolSize);
    return f;
  }
  const FaceFile file = Match(family, bold, italic);
  f->impl->family = family;
  f->impl->bold = bold;
  f->impl->italic = italic;
  {
    std::lock_guard lock(FreeTypeMutex());
    FT_Face face = OpenFace(file);
    f->impl->face = face;
    if (face) {
      const double upem = face->units_per_EM;
      double win_ascent = face->ascender, win_descent = -face->descender;
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        win_ascent = os2->usWinAscent;
        win_descent = os2->usWinDescent;
      }
      // Negative heights ask for the character (em) height, positive ones for the cell.
      double em = log.lfHeight < 0 ? -double(log.lfHeight)
                  : log.lfHeight > 0 ? log.lfHeight * upem / (win_ascent + win_descent)
                                     : 12.0;
      em = std::clamp(em, 1.0, 1000.0);
      const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      const double avg_units = os2 && os2->xAvgCharWidth ? os2->xAvgCharWidth : upem / 2;
      double em_x = em;
      if (log.lfWidth != 0) em_x = std::clamp(std::abs(log.lfWidth) * upem / avg_units, 1.0, 1000.0);
      f->impl->charWidth = FT_F26Dot6(std::lround(em_x * 64));
      f->impl->charHeight = FT_F26Dot6(std::lround(em * 64));
      FT_Set_Char_Size(face, f->impl->charWidth, f->impl->charHeight, 72, 72);
      const double sy = em / upem, sx = em_x / upem;
      f->ascent = Round(win_ascent * sy);
      f->descent = Round(win_descent * sy);
      f->height = f->ascent + f->descent;
      f->internalLeading = std::max(0, f->height - Round(em));
      const double hhea_span = double(face->ascender) - face->descender;
      f->externalLeading = std::max(0, Round((face->height - hhea_span - (win_ascent + win_descent - hhea_span)) * sy));
      f->aveCharWidth = std::max(1, Round(avg_units * sx));
      f->maxCharWidth = std::max(1, Round(face->max_advance_width * sx));
      f->fixedPitch = FT_IS_FIXED_WIDTH(face);
      f->underlineThickness = std::max(1, Round(face->underline_thickness * sy));
      f->underlinePosition = std::max(1, Round(-face->underline_position * sy));
      f->strikePosition = std::max(1, Round((os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : upem / 4) * sy));
      f->angle = log.lfEscapement / 10.0 * M_PI / 180.0;
      if (log.lfEscapement % 3600 != 0) {
        const double c = std::cos(f->angle), s = std::sin(f->angle);
        f->impl->rotated = true;
        f->impl->rotation = {FT_Fixed(std::lround(c * 0x10000)), FT_Fixed(std::lround(-s * 0x10000)),
                             FT_Fixed(std::lround(s * 0x10000)), FT_Fixed(std::lround(c * 0x10000))};
      }
      // The dialog faces were bitmap fonts: never smoothed.
      if (log.lfQuality == NONANTIALIASED_QUALITY || family == kDialogFamily) {
        f->impl->loadFlags = FT_LOAD_TARGET_MONO;
        f->impl->renderMode = FT_RENDER_MODE_MONO;
      }
    }
  }
  f->pitchAndFamily = BYTE((f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                           (family == "DejaVu Sans Mono" ? FF_MODERN : family == "DejaVu Serif" ? FF_ROMAN : FF_SWISS));
  return f;
}

}  // namespace

std::shared_ptr<const FontFace> Realize(const LOGFONTW& log, bool ofPlay) {
  const bool bold = log.lfWeight >= FW_SEMIBOLD, italic = log.lfItalic != 0;
  const std::string family = FamilyFor(log);
  const std::u16string face_name(log.lfFaceName, std::find(log.lfFaceName, log.lfFaceName + LF_FACESIZE, u'\0'));
  const FaceKey key{family, bold, italic, log.lfHeight, log.lfWidth, log.lfEscapement, log.lfUnderline != 0,
                    log.lfStrikeOut != 0, log.lfQuality == NONANTIALIASED_QUALITY, face_name, log.lfCharSet};
  if (FontPlayScope::State* play = ofPlay ? tPlay : nullptr) {
    if (auto it = play->faces.find(key); it != play->faces.end()) return it->second;
    const FreeTypeWorkFor work(true);
    auto f = NewFace(log, family, bold, italic, face_name);
    f->impl->play = play;
    play->faces.emplace(key, f);
    return f;
  }
  static std::mutex cache_mutex;
  static std::map<FaceKey, std::shared_ptr<const FontFace>> cache;
  std::lock_guard cache_lock(cache_mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto f = NewFace(log, family, bold, italic, face_name);
  cache.emplace(key, f);
  return f;
}

}  // namespace win::gdi
