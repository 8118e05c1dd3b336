/*
 * Searches one folder for names matching a Windows file mask and answers Windows error codes.
 * FindFirst opens the folder, and SearchFolder reads, filters and sorts its entries into a
 * TSearchState that the record holds. FindNext copies them out one by one until FindClose drops
 * the list. The list is complete before the first entry is returned, so later changes to the
 * folder do not show in it. A TFolder shares one open descriptor among its copies, and searches
 * and Child start from that descriptor instead of resolving the path again.
 */
#include "platform/gui/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/kernel/FindData.h"

namespace gui {

namespace {

// Windows error codes FindFirst and FindNext answer.
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorTooManyOpenFiles = 4;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorNoMoreFiles = 18;
constexpr int ErrorBadNetPath = 53;

// ReadEntry stores the platform's bits in Attr unconverted, so a differing value must stop the
// build.
static_assert(faReadOnly == win::FILE_ATTRIBUTE_READONLY && faHidden == win::FILE_ATTRIBUTE_HIDDEN &&
              faSysFile == win::FILE_ATTRIBUTE_SYSTEM && faDirectory == win::FILE_ATTRIBUTE_DIRECTORY &&
              faArchive == win::FILE_ATTRIBUTE_ARCHIVE && faSymLink == win::FILE_ATTRIBUTE_REPARSE_POINT);

// Entries with one of these attributes are listed only if the caller asks for it; read-only,
// archive and link bits never exclude an entry.
constexpr int faSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

// Folds ASCII letters only; bytes of other characters compare as they are.
char Fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A file mask compiled to the wildcards the file system matches with:
//   Star     '*' anywhere else: any run of characters
//   DosStar  '*' before '.': any run that does not swallow the name's last '.'
//   DosQm    '?': one character, or none at a '.' or at the end of the name
//   DosDot   '.' before '*', '?' or the end: a '.' or the end of the name
// so "*.*" matches names without a dot and "*." only those.
class TFileMask {
public:
  // A star or dot is classified by the character after it: "*.*" becomes DosStar, DosDot, Star,
  // while "*.txt" becomes DosStar and four literals.
  explicit TFileMask(std::string_view mask) {
    for (size_t i = 0; i < mask.size(); ++i) {
      const char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
      switch (mask[i]) {
        case '*': FTokens.push_back({next == '.' ? DosStar : Star, 0}); break;
        case '?': FTokens.push_back({DosQm, 0}); break;
        case '.': FTokens.push_back(next == '\0' || next == '*' || next == '?' ? Token{DosDot, 0} : Token{Literal, '.'}); break;
        default: FTokens.push_back({Literal, Fold(mask[i])});
      }
    }
  }

  bool Matches(std::string_view name) const {
    const size_t lastDot = name.rfind('.');
    // One cell per pair of token and name position, -1 while unknown. It keeps masks with several
    // stars from trying the same pair again and again.
    std::vector<int8_t> memo((FTokens.size() + 1) * (name.size() + 1), -1);
    return Match(name, lastDot, memo, 0, 0);
  }

private:
  enum Kind { Literal, Star, DosStar, DosQm, DosDot };
  struct Token {
    Kind kind;
    char c;
  };

  // Tells whether the tokens from t on consume exactly the rest of the name from i on.
  bool Match(std::string_view name, size_t lastDot, std::vector<int8_t>& memo, size_t t, size_t i) const {
    if (t == FTokens.size()) return i == name.size();
    int8_t& known = memo[t * (name.size() + 1) + i];
    if (known >= 0) return known;
    const bool atEnd = i == name.size();
    bool result = false;
    switch (FTokens[t].kind) {
      case Literal: result = !atEnd && Fold(name[i]) == FTokens[t].c && Match(name, lastDot, memo, t + 1, i + 1); break;
      case Star: result = Match(name, lastDot, memo, t + 1, i) || (!atEnd && Match(name, lastDot, memo, t, i + 1)); break;
      case DosStar:
        // For "*.txt" and "a.b.txt" the run passes the dot at 1 and stops at the last one, at 3.
        // In a name without a dot it may run to the end.
        result = Match(name, lastDot, memo, t + 1, i) || (!atEnd && i != lastDot && Match(name, lastDot, memo, t, i + 1));
        break;
      case DosQm:
        if (atEnd || name[i] == '.') {
          size_t after = t;
          while (after < FTokens.size() && FTokens[after].kind == DosQm) ++after;
          result = Match(name, lastDot, memo, after, i);
        } else {
          result = Match(name, lastDot, memo, t + 1, i + 1);
        }
        break;
      case DosDot:
        result = atEnd ? Match(name, lastDot, memo, t + 1, i) : name[i] == '.' && Match(name, lastDot, memo, t + 1, i + 1);
        break;
    }
    known = result;
    return result;
  }

  std::vector<Token> FTokens;
};

struct TSearchEntry {
  std::string Name;
  int Attr;
  int64_t Size;
  int64_t Time;
};

// Reads one entry's attributes; false when it vanished meanwhile. The attribute bits are the
// platform's, which carry the same values as the fa* constants.
bool ReadEntry(int dir, const char* name, TSearchEntry& entry) {
  win::FileEntryFacts facts;
  if (!win::ReadFileEntry(dir, name, facts)) return false;
  // The "normal" bit is dropped, so a file with no other attribute has Attr 0. Time keeps whole
  // seconds.
  entry = {name, int(facts.Attributes & ~win::FILE_ATTRIBUTE_NORMAL), facts.Size, int64_t(facts.LastWrite.tv_sec)};
  return true;
}

// "." and ".." first, then case-insensitive order; names equal but for case by their bytes.
bool ListsBefore(const TSearchEntry& a, const TSearchEntry& b) {
  auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  if (rank(a.Name) != rank(b.Name)) return rank(a.Name) < rank(b.Name);
  // Compared as unsigned bytes, so non-ASCII names sort after ASCII ones whether or not char is
  // signed.
  const auto folded = std::lexicographical_compare_three_way(
      a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
      [](char x, char y) { return uint8_t(Fold(x)) <=> uint8_t(Fold(y)); });
  // The byte comparison settles names differing only in case: "README" comes before "readme".
  return folded != 0 ? folded < 0 : a.Name < b.Name;
}

int OpenError(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return ErrorAccessDenied;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    default: return ErrorPathNotFound;
  }
}

}  // namespace

struct TSearchState {
  std::vector<TSearchEntry> Entries;
  size_t Next = 0;
};

namespace {

// Lists the folder open at `descriptor` (which stays open) into rec.
int SearchFolder(int descriptor, const TFileMask& mask, int attr, TSearchRec& rec) {
  // closedir closes the descriptor it was given, so the listing works on a duplicate.
  const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  DIR* dir = own < 0 ? nullptr : fdopendir(own);
  if (!dir) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    if (own >= 0) close(own);
    return OpenError(error);
  }
  rewinddir(dir);  // the copy shares the original's reading position
  // With attr faDirectory, folders are listed while hidden, system and volume entries are left
  // out.
  rec.ExcludeAttr = ~attr & faSpecial;
  auto state = std::make_shared<TSearchState>();
  bool matched = false;
  while (const dirent* d = readdir(dir)) {
    TSearchEntry entry;
    if (!mask.Matches(d->d_name) || !ReadEntry(dirfd(dir), d->d_name, entry)) continue;
    // Set before the attribute filter, so a mask that matched only excluded entries answers
    // ErrorNoMoreFiles, not ErrorFileNotFound.
    matched = true;
    if ((entry.Attr & rec.ExcludeAttr) == 0) state->Entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (state->Entries.empty()) return matched ? ErrorNoMoreFiles : ErrorFileNotFound;
  std::sort(state->Entries.begin(), state->Entries.end(), ListsBefore);
  rec.FindHandle = std::move(state);
  // Loads the first entry into rec.
  return FindNext(rec);
}

int OpenFolder(int at, const char* name, int flags) {
  return openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

}  // namespace

// Owns the descriptor and closes it when the last TFolder sharing it goes. Copying is barred
// because two owners would close it twice.
struct TFolder::THandle {
  THandle(int descriptor, std::string path) : Descriptor(descriptor), Path(std::move(path)) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { close(Descriptor); }
  const int Descriptor;
  const std::string Path;  // as it was reached, with a trailing separator
};

TFolder::TFolder(int descriptor, std::string path)
    : FHandle(std::make_shared<const THandle>(descriptor, std::move(path))) {}

TFolder TFolder::Open(const std::string& path) {
  const int descriptor = OpenFolder(AT_FDCWD, path.c_str(), 0);
  return descriptor < 0 ? TFolder() : TFolder(descriptor, path.ends_with('/') ? path : path + "/");
}

TFolder TFolder::Child(const std::string& name) const {
  // Takes a single name, never a path with separators.
  if (!FHandle || name.empty() || name.find('/') != std::string::npos) return {};
  // O_NOFOLLOW makes the open fail when the name is a symbolic link.
  const int descriptor = OpenFolder(FHandle->Descriptor, name.c_str(), O_NOFOLLOW);
  return descriptor < 0 ? TFolder() : TFolder(descriptor, FHandle->Path + name + "/");
}

std::string TFolder::EntryPath(const std::string& name) const {
  if (!FHandle) return name;
  // Past the limit the path would not open: the folder's descriptor stands in for it.
  if (FHandle->Path.size() + name.size() < PATH_MAX) return FHandle->Path + name;
  // This path works only in this process and while the descriptor stays open.
  return "/proc/self/fd/" + std::to_string(FHandle->Descriptor) + "/" + name;
}

int FindFirst(const std::string& path, int attr, TSearchRec& rec) {
  FindClose(rec);
  // "//server/share" is a network path and is refused; "//" and "///tmp" continue as local ones.
  if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') return ErrorBadNetPath;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const TFolder open = TFolder::Open(folder);
  // Relies on the errno left by the failed open, so nothing that may change it can come between.
  if (!open.IsOpen()) return OpenError(errno);
  return FindFirst(open, slash == std::string::npos ? path : path.substr(slash + 1), attr, rec);
}

int FindFirst(const TFolder& folder, const std::string& mask, int attr, TSearchRec& rec) {
  FindClose(rec);
  if (!folder.IsOpen()) return ErrorInvalidHandle;
  return SearchFolder(folder.FHandle->Descriptor, TFileMask(mask), attr, rec);
}

int FindNext(TSearchRec& rec) {
  if (!rec.FindHandle) return ErrorInvalidHandle;
  TSearchState& state = *rec.FindHandle;
  // At the end the record keeps its last entry, and further calls give the same answer.
  if (state.Next >= state.Entries.size()) return ErrorNoMoreFiles;
  const TSearchEntry& entry = state.Entries[state.Next++];
  rec.Name = entry.Name;
  rec.Attr = entry.Attr;
  rec.Size = entry.Size;
  rec.Time = entry.Time;
  return 0;
}

// Closing a record that holds no search does nothing.
void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

}  // namespace gui
