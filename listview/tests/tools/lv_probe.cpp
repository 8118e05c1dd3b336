// Drives the list view model's stream files from the outside, on a windowless control with
// stored groups and columns; `lv_probe --help` says how.
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "listview/Startup.h"
#include "listview/ViewClasses.h"
#include "listview/tests/tools/StoredListview.h"
#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/streams/Streams.h"
#include "shell/ShellModules.h"

namespace {

using lv::TBriskCollectionItem;

// Converts list view stream files to text lines and back. For dump, main loads the stream into a
// windowless control and Dump prints it through Head, Arrays and Quote; for write, Build cuts each
// line with Words, creates the objects with Create, fills them from the key=value words, and main
// saves the control. The two directions share one text format, so a change to a printed word needs
// the matching change in the parser. Parsing helpers report bad text by throwing this type, which
// main turns into a refusal. Output is held back until the whole run has succeeded.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- printing ----

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Writes a caption so that Strings reads back the same UTF-16 units, whatever they are.
std::string Quote(const std::u16string& text) {
  std::string out = "\"";
  char buffer[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
    // The pair is tested before the lone halves, or each half would be escaped by itself. D83D
    // DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i passes over
    // the low half.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (c < 0x20 || high || low) {
      std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
      out += buffer;
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += char(c);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out + "\"";
}

// Puts no space after the commas: Words splits at spaces outside quotes and would cut the list in
// two.
std::string List(const std::vector<int>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + "]";
}

std::string Captions(const std::vector<std::u16string>& captions) {
  std::string out = "[";
  for (size_t i = 0; i < captions.size(); ++i) out += (i ? "," : "") + Quote(captions[i]);
  return out + "]";
}

// Masks the state to the bits a stream carries, so that flags of the running control do not show
// up as differences between dumps.
std::string Head(const char* kind, int index, const TBriskCollectionItem* o) {
  char state[8];
  std::snprintf(state, sizeof state, "%04X", unsigned(o->State() & lv::StreamedStateMask));
  return std::string(kind) + " " + std::to_string(index) + " " + std::string(o->ClassName()) +
         " v=" + std::to_string(o->StreamVersion()) + " state=0x" + state;
}

// The text starts with a space, so that callers can append it straight after another word.
std::string Arrays(const lv::TBriskDynamicDataHelper& d) {
  return " captions=" + Captions(d.Captions) + " details=" + List(d.Details) + " images=" + List(d.ImageIndexes) +
         " overlays=" + List(d.OverlayIndexes);
}

// The arrays a stored object keeps; none (empty ones) for the other variants a stream may name.
template <class Data, class Stored>
const Data& DataOf(const TBriskCollectionItem* o) {
  // One empty object for each pair of template arguments, shared by all calls, so that a reference
  // can be returned when the cast fails. In the other case the reference points into the object
  // and is good for as long as that object lives.
  static const Data none;
  const auto* stored = dynamic_cast<const Stored*>(o);
  return stored ? *stored->DynamicData() : none;
}

// Walks the collections in the order of the stream, groups with their items and then columns, so
// that the text given to write builds them in the same order again.
void Dump(lv::TCustomBriskListview& control) {
  for (int g = 0; g < control.Groups()->Count(); ++g) {
    lv::TBriskGroup* group = control.Groups()->Groups(g);
    std::string line =
        Head("group", g, group) + Arrays(DataOf<lv::TBriskDynamicDataHelper, lv::TBriskBaseGroupStored>(group));
    // The height is printed for task panels alone, and Build refuses the key on other groups.
    if (auto* panel = dynamic_cast<lv::TBriskGroupTaskPanel*>(group)) line += " height=" + std::to_string(panel->Height());
    std::cout << line << "\n";
    for (int i = 0; i < group->Items()->Count(); ++i) {
      lv::TBriskItem* item = group->Items()->Items(i);
      const auto& d = DataOf<lv::TBriskItemDynamicDataHelper, lv::TBriskItemStored>(item);
      std::cout << "  " << Head("item", i, item) << Arrays(d) << " keys=" << List(d.ColumnKeys)
                << " stateimages=" << List(d.StateImageIndexes) << "\n";
    }
  }
  lv::TBriskColumns* columns = control.Header()->Columns();
  for (int c = 0; c < columns->Count(); ++c) {
    lv::TBriskColumn* column = columns->Columns(c);
    const lv::TBriskColumnFields f = column->StoredFields();
    const lv::TBriskColumnDropDownButton* b = column->DropDownButton();
    char color[12];
    // The cast to unsigned prints a negative colour as its eight hex digits, which Number reads
    // back within 0..UINT32_MAX.
    std::snprintf(color, sizeof color, "%08X", unsigned(uint32_t(f.BkGndColor)));
    // Enumerations and bytes are cast to int, since a byte would otherwise be printed as a
    // character. Flags come out as 0 and 1, the two values that Flag accepts.
    std::cout << Head("column", c, column) << " align=" << int(f.Alignment)
              << " autosizeondblclk=" << f.AutoSizeOnDblClk << " autosortonclick=" << f.AutoSortOnClick
              << " autospring=" << f.AutoSpring << " autotogglesortglyph=" << f.AutoToggleSortGlyph
              << " position=" << f.Position << " sortdirection=" << int(f.SortDirection)
              << " reserved=" << int(f.StoredByte) << " clickable=" << f.Clickable << " width=" << f.Width
              << " bkgndcolor=0x" << color << " dropdown=" << b->AlwaysShow() << "," << b->Enabled() << ","
              << int(b->State()) << "," << b->Visible()
              << Arrays(DataOf<lv::TBriskDynamicDataHelper, lv::TBriskColumnStored>(column)) << "\n";
  }
}

// ---- parsing ----

int64_t Number(const std::string& text, int64_t low, int64_t high) {
  size_t used = 0;
  int64_t value = 0;
  try {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    value = std::stoll(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    // stoll counted from after the prefix, so its two characters are added: "0xFF" gives 2 + 2 =
    // 4, the full length. For "12x" the count stays at 2 of 3 and the number is refused.
    if (hex) used += 2;
  } catch (const std::exception&) {
    throw Malformed("bad number: " + text);
  }
  if (used != text.size() || value < low || value > high) throw Malformed("bad number: " + text);
  return value;
}

bool Flag(const std::string& text) { return Number(text, 0, 1) != 0; }

// Reads what List prints. "[]" gives an empty list, because getline finds no part in an empty
// stream.
std::vector<int> Ints(const std::string& text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw Malformed("bad list: " + text);
  std::vector<int> values;
  std::stringstream parts(text.substr(1, text.size() - 2));
  for (std::string part; std::getline(parts, part, ',');) values.push_back(int(Number(part, INT32_MIN, INT32_MAX)));
  // getline yields no empty part after a final comma, so "[1,]" would pass as "[1]" without this
  // test. An empty part elsewhere, as in "[,1]", already fails in Number.
  if (text.size() > 2 && text[text.size() - 2] == ',') throw Malformed("bad list: " + text);
  return values;
}

// Reads one UTF-8 code point at i.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) {
    // Checks the bound before reading, so a sequence cut short is refused. A closing quote is no
    // continuation byte either, so a sequence cannot run over the end of its caption.
    if (k >= s.size() || (uint8_t(s[k]) & 0xC0) != 0x80) throw Malformed("bad UTF-8 in a caption");
    return uint32_t(uint8_t(s[k]) & 0x3F);
  };
  const uint8_t b = uint8_t(s[i]);
  uint32_t c;
  if (b < 0x80) {
    c = b, i += 1;
  } else if ((b & 0xE0) == 0xC0) {
    c = (b & 0x1Fu) << 6 | byte(i + 1), i += 2;
  } else if ((b & 0xF0) == 0xE0) {
    c = (b & 0x0Fu) << 12 | byte(i + 1) << 6 | byte(i + 2), i += 3;
  } else if ((b & 0xF8) == 0xF0) {
    c = (b & 0x07u) << 18 | byte(i + 1) << 12 | byte(i + 2) << 6 | byte(i + 3), i += 4;
  } else {
    throw Malformed("bad UTF-8 in a caption");
  }
  return c;
}

// Reverses Captions and Quote. The words still hold their quotes and backslashes when they get
// here, because Words leaves them in place.
std::vector<std::u16string> Strings(const std::string& text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw Malformed("bad captions: " + text);
  std::vector<std::u16string> values;
  size_t i = 1;
  // The index of the closing bracket; the checks below stop there, so that the bracket is not
  // taken as part of a caption.
  const size_t end = text.size() - 1;
  while (i < end) {
    if (!values.empty()) {
      if (text[i] != ',') throw Malformed("bad captions: " + text);
      ++i;
    }
    // Also refuses a comma with nothing after it, since i has then reached the bracket.
    if (i >= end || text[i] != '"') throw Malformed("bad captions: " + text);
    ++i;
    std::u16string value;
    for (;;) {
      if (i >= end) throw Malformed("unterminated caption: " + text);
      if (text[i] == '"') break;
      if (text[i] == '\\') {
        if (i + 1 >= end) throw Malformed("bad escape: " + text);
        const char e = text[i + 1];
        if (e == '"' || e == '\\') {
          value += char16_t(e);
          i += 2;
        } else if (e == 'u' && i + 6 <= end) {
          // Takes one UTF-16 unit and does not join pairs, so an escaped lone surrogate comes back
          // exactly as Quote found it. The test above makes sure that all six characters lie
          // before the bracket.
          value += char16_t(Number("0x" + text.substr(i + 2, 4), 0, 0xFFFF));
          i += 6;
        } else {
          throw Malformed("bad escape: " + text);
        }
        continue;
      }
      const uint32_t c = NextCodePoint(text, i);
      if (c >= 0x10000) {
        // Splits a code point above 0xFFFF into its two halves: 0x1F600 less 0x10000 is 0xF600,
        // whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        value += char16_t(0xD800 + ((c - 0x10000) >> 10));
        value += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        value += char16_t(c);
      }
    }
    ++i;
    values.push_back(std::move(value));
  }
  return values;
}

// Splits "key=value" words; a caption list may hold spaces inside its quotes.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Copies an escaped character together with its backslash, so that an escaped quote does not
    // end the quoted part.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      word += c;
      word += line[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) {
      // Empty words are dropped, which makes indentation and repeated spaces harmless. The clear
      // after the move gives the string a known empty state again.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (quoted) throw Malformed("unterminated caption");
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Adds an object of the named class to the collection and returns it typed; the collection keeps
// it. The class must be registered and derive from T, which is what makes the static_cast below
// valid.
template <class T>
T* Create(lv::TBriskCollection* collection, const std::string& name) {
  gui::TClass cls = gui::GetClass(name);
  if (!cls || !cls->InheritsFrom(T::StaticClass())) throw Malformed("not a stored class here: " + name);
  // Add creates objects of the collection's current item class, so that class is set anew for each
  // object; neighbours in one collection may differ in class.
  collection->SetItemClass(cls);
  return static_cast<T*>(collection->Add());
}

// Fills the four arrays shared by groups, items and columns. A key that matches none sets known to
// false, which tells the caller to try its own keys. A list replaces the old one and is not
// appended to it.
void Arrays(lv::TBriskDynamicDataHelper& d, const std::string& key, const std::string& value, bool& known) {
  known = true;
  if (key == "captions")
    d.Captions = Strings(value);
  else if (key == "details")
    d.Details = Ints(value);
  else if (key == "images")
    d.ImageIndexes = Ints(value);
  else if (key == "overlays")
    d.OverlayIndexes = Ints(value);
  else
    known = false;
}

// Starts from the column's present fields and writes them back once at the end, so keys that are
// missing keep the values of a new column. The map hands out keys in sorted order, not in the
// order of the line.
void ApplyColumn(lv::TBriskColumnStored* column, const std::map<std::string, std::string>& keys) {
  lv::TBriskColumnFields f = column->StoredFields();
  lv::TBriskColumnDropDownButton* b = column->DropDownButton();
  for (const auto& [key, value] : keys) {
    bool known;
    Arrays(*column->DynamicData(), key, value, known);
    if (known) continue;
    if (key == "align") f.Alignment = gui::TAlignment(Number(value, 0, 2));
    else if (key == "autosizeondblclk") f.AutoSizeOnDblClk = Flag(value);
    else if (key == "autosortonclick") f.AutoSortOnClick = Flag(value);
    else if (key == "autospring") f.AutoSpring = Flag(value);
    else if (key == "autotogglesortglyph") f.AutoToggleSortGlyph = Flag(value);
    else if (key == "position") f.Position = int(Number(value, INT32_MIN, INT32_MAX));
    else if (key == "sortdirection") f.SortDirection = lv::TBriskSortDirection(Number(value, 0, 2));
    else if (key == "reserved") f.StoredByte = uint8_t(Number(value, 0, 255));
    else if (key == "clickable") f.Clickable = Flag(value);
    else if (key == "width") f.Width = int(Number(value, INT32_MIN, INT32_MAX));
    else if (key == "bkgndcolor") f.BkGndColor = gui::TColor(Number(value, 0, UINT32_MAX));
    else if (key == "dropdown") {
      std::stringstream parts(value);
      std::vector<std::string> p;
      for (std::string part; std::getline(parts, part, ',');) p.push_back(part);
      // The four parts stand in the order in which Dump prints them: always show, enabled, state,
      // visible.
      if (p.size() != 4) throw Malformed("bad dropdown: " + value);
      b->SetAlwaysShow(Flag(p[0]));
      b->SetEnabled(Flag(p[1]));
      b->SetState(uint8_t(Number(p[2], 0, 255)));
      b->SetVisible(Flag(p[3]));
    } else {
      throw Malformed("unknown key: " + key);
    }
  }
  column->SetStoredFields(f);
}

void Build(lv::TCustomBriskListview& control, std::istream& in) {
  // The group that later item lines belong to. A column line in between does not reset it, so
  // items after it still go to the last group.
  lv::TBriskBaseGroupStored* group = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string kind = words[0];
    size_t at = 1;
    // Skips a word that starts with a digit without checking its value; the position of an object
    // follows from the order of the lines.
    if (at < words.size() && !words[at].empty() && std::isdigit(uint8_t(words[at][0]))) ++at;  // the index
    // A word with an equals sign here means that the class name was left out, and it would
    // otherwise be looked up as a class.
    if (at >= words.size() || words[at].find('=') != std::string::npos) throw Malformed("missing class: " + line);
    const std::string name = words[at++];
    std::map<std::string, std::string> keys;
    for (; at < words.size(); ++at) {
      const size_t eq = words[at].find('=');
      if (eq == std::string::npos || eq == 0) throw Malformed("bad word: " + words[at]);
      // emplace leaves an existing entry alone and reports false, so a repeated key is refused
      // instead of quietly losing one of its values.
      if (!keys.emplace(words[at].substr(0, eq), words[at].substr(eq + 1)).second)
        throw Malformed("repeated key: " + words[at]);
    }
    // Dump prints the version, but a line cannot set it. The key is dropped here so that the loops
    // below do not refuse it as unknown.
    keys.erase("v");
    uint16_t state = 0;
    bool hasState = false;
    if (auto it = keys.find("state"); it != keys.end()) {
      state = uint16_t(Number(it->second, 0, 0xFFFF) & lv::StreamedStateMask);
      hasState = true;
      // Keys handled ahead of the loops are erased, because those loops throw on whatever they do
      // not know; height is treated the same way.
      keys.erase(it);
    }
    TBriskCollectionItem* object;
    if (kind == "group") {
      group = Create<lv::TBriskBaseGroupStored>(control.Groups(), name);
      object = group;
      if (auto it = keys.find("height"); it != keys.end()) {
        auto* panel = dynamic_cast<lv::TBriskGroupTaskPanel*>(group);
        if (!panel) throw Malformed("height on a group that is not a task panel");
        panel->SetHeight(int(Number(it->second, INT32_MIN, INT32_MAX)));
        keys.erase(it);
      }
      for (const auto& [key, value] : keys) {
        bool known;
        Arrays(*group->DynamicData(), key, value, known);
        if (!known) throw Malformed("unknown key: " + key);
      }
    } else if (kind == "item") {
      if (!group) throw Malformed("an item before any group");
      auto* item = Create<lv::TBriskItemStored>(group->Items(), name);
      object = item;
      for (const auto& [key, value] : keys) {
        bool known;
        Arrays(*item->DynamicData(), key, value, known);
        if (known) continue;
        if (key == "keys")
          item->DynamicData()->ColumnKeys = Ints(value);
        else if (key == "stateimages")
          item->DynamicData()->StateImageIndexes = Ints(value);
        else
          throw Malformed("unknown key: " + key);
      }
    } else if (kind == "column") {
      auto* column = Create<lv::TBriskColumnStored>(control.Header()->Columns(), name);
      object = column;
      ApplyColumn(column, keys);
    } else {
      throw Malformed("unknown object: " + kind);
    }
    if (hasState) {
      // SetControlFlag sets or clears the bits it is given, so all streamed bits are cleared
      // first; otherwise a bit that a new object starts with would survive a line that leaves it
      // out. Without a state word the defaults stay.
      object->SetControlFlag(lv::StreamedStateMask, false);
      object->SetControlFlag(state, true);
    }
  }
}

// The largest file the probe reads.
constexpr size_t kMaxInputBytes = size_t(64) << 20;

// main compares these names again as literals and checks the argument count, so a new command
// needs an entry here and a branch there.
constexpr display::ProbeCommand Commands[] = {{"dump", "STREAM"}, {"write", "TEXT OUT"}};
const display::ProbeTool Tool{
    "lv_probe", Commands,
    "dump: loads STREAM (the groups' collection data, then at once the columns', nothing after)\n"
    "and prints one line per object: each group, its items indented two spaces, then the columns.\n"
    "A line is the kind, the index, the class name, v=VERSION and state=0xHHHH, then KEY=VALUE\n"
    "words: captions=[\"..\",..] (a quote and a backslash escaped by a backslash, control characters\n"
    "and lone surrogates as \\uHHHH), details=, images= and overlays= as [N,..]; an item adds keys=\n"
    "and stateimages=, a task panel group height=; a column has align, autosizeondblclk,\n"
    "autosortonclick, autospring, autotogglesortglyph, position, sortdirection, reserved,\n"
    "clickable, width, bkgndcolor=0xHHHHHHHH and dropdown=ALWAYSSHOW,ENABLED,STATE,VISIBLE.\n"
    "write: TEXT is a file path; the file holds lines as dump prints them (indexes, v= and\n"
    "indentation optional, keys in any order, missing keys keep a new object's values), whose\n"
    "objects are built and written to OUT as a stream file.\n"
    "Files read are regular files of at most 64 MiB; a refusal prints nothing on stdout.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const std::string command = argc > 1 ? argv[1] : "";
  // The count includes the program name: dump with one file makes 3, write with two makes 4.
  if (!((command == "dump" && argc == 3) || (command == "write" && argc == 4)))
    return display::ReportBadCommand(Tool, argc, argv);
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule, shell::CommonUtilitiesModule, shell::CommonObjectsModule,
                                  lv::BriskListviewModule};
  gui::InitializeModules(modules);
  auto control = lv::probe::MakeStoredListview();
  int status = 0;
  std::ostringstream out;
  // Dump prints to std::cout, so its buffer is swapped for a string. If something fails halfway,
  // the lines already printed are then left out of stdout.
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  const std::string input = argv[2];
  try {
    const std::string bytes = display::ReadProbeInput(input, kMaxInputBytes);
    if (command == "dump") {
      gui::TStringStream stream(bytes);
      lv::probe::LoadStreamFile(*control, stream);
      Dump(*control);
    } else {
      std::istringstream in(bytes);
      Build(*control, in);
      gui::TMemoryStream stream;
      // The stream is built in memory first, so text that is refused halfway never reaches the
      // output file.
      lv::probe::SaveStreamFile(*control, stream);
      if (!display::WriteFileBytes(argv[3], std::string_view(static_cast<const char*>(stream.Memory()), size_t(stream.Size()))))
        status = display::ReportRefused(Tool.Name, argv[3], "cannot write");
    }
  } catch (const display::EInputRefused& e) {
    status = display::ReportRefused(Tool.Name, e.what());
  } catch (const gui::Exception& e) {
    status = display::ReportRefused(Tool.Name, input, e.Message());
  } catch (const Malformed& e) {
    status = display::ReportRefused(Tool.Name, input, e.what());
  }
  // Must come before out goes away at the end of main, or std::cout would keep a pointer to a
  // destroyed buffer. The handlers above do not return, so failed runs pass here too.
  std::cout.rdbuf(saved);
  if (status == 0) std::cout << out.str();
  // Runs after failures as well, since a refused text or stream may have left part of its objects
  // in the collections.
  lv::probe::ClearStoredListview(*control);
  return display::FinishOutput(Tool.Name, status);
}
