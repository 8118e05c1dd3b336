// Drives an explorer tree and an explorer combo box from the outside on the headless display;
// `explorer_probe --help` says how.
#include <sstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "explorer/ExplorerTree.h"
#include "explorer/TreePersistence.h"
#include "explorer/tests/tools/ExplorerUnits.h"
#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/ShellApi.h"
#include "shell/PathRoutines.h"
#include "shell/ShellNames.h"
#include "shell/StandardFolders.h"

namespace {

using vet::TCustomVirtualExplorerTree;

// Each entry pairs a command with the arguments it takes. main tests the names and argument counts
// again by hand, so a command added or changed here needs the same change there.
constexpr display::ProbeCommand Commands[] = {
    {"browse", "PATH"}, {"shot", "PATH OUT.png"}, {"state-save", "PATH OUT"}, {"state-load", "IN"}, {"combo", "TEXT"},
};
const display::ProbeTool Tool{
    "explorer_probe", Commands,
    "A tree set up as the finder's folder tree (425 x 230, rooted at the desktop) browses to PATH\n"
    "the way a linked control makes it browse: expand and select the target, collapse first, no\n"
    "focus.\n"
    "browse: prints every visible node in tree order, two spaces of indent per level, then\n"
    "\"selected:\" and, when the selection has one, a space and its file-system path.\n"
    "shot: the same browse; the tree's window saved as OUT.png.\n"
    "state-save: the same browse, its state (selection and focus) written to OUT as a tree-state\n"
    "record (version 6, versions stored); prints what browse prints.\n"
    "state-load: restores the state read from IN (selection, focus, top node; a regular file of at\n"
    "most 64 MiB holding one record and nothing after it) on a fresh desktop-rooted tree; prints\n"
    "what browse prints, then one \"storage\" line per storage of the node storage read, depth\n"
    "first, two spaces of indent per level.\n"
    "combo: an active explorer combo box on a form resolves TEXT typed into its edit, opening files\n"
    "only into the shell's log; prints \"result: selected\", \"result: executed PATH\", \"result:\n"
    "invalid\" or \"result: none\", then \"item: \" and the current item's parsing path, \"edit: \" and\n"
    "the edit's text, and \"selection: START LENGTH\" in characters.\n"
    "Texts print as UTF-8 with a backslash doubled and characters below U+0020 and U+007F as \\xHH.\n"
    "A relative PATH starts at the working directory; \"\" is the desktop and a \"::{GUID}\" name the\n"
    "library's own.\n"
    "Refused: a PATH that does not parse or cannot be reached (the tree printed as the walk left\n"
    "it), an IN that cannot be read or holds no whole record (nothing printed), an output that\n"
    "cannot be written.\n"};

// The largest tree-state record the probe reads.
constexpr size_t kMaxStateBytes = size_t(64) << 20;

// Reports at once and answers the exit status, so a caller can return it or, as Run does, keep it
// and finish the remaining work first.
int Refused(const std::string& Path, const std::string& Why) { return display::ReportRefused(Tool.Name, Path, Why); }

std::string Escaped(const std::u16string& Text) { return display::Escaped(win::Utf16ToUtf8(Text)); }
// A path prints as its own bytes, which need not be UTF-8, so that it can be used again.
std::string EscapedPath(const std::u16string& Path) { return display::Escaped(win::WidePathToPosix(Path)); }

// The settings the finder's form stores for its folder tree.
void ApplyFinderSettings(TCustomVirtualExplorerTree& Tree) {
  Tree.SetColumnDetails(vet::cdUser);
  Tree.SetColumnMenuItemCount(8);
  Tree.SetDefaultNodeHeight(17);
  Tree.SetDragHeight(250);
  Tree.SetDragWidth(150);
  Tree.SetFileSizeFormat(vet::fsfExplorer);
  Tree.SetFileSort(vet::fsFileType);
  Tree.Header()->SetAutoSizeIndex(0);
  Tree.Header()->SetDefaultHeight(17);
  Tree.Header()->SetMainColumn(-1);
  Tree.Header()->Font()->SetName("MS Sans Serif");
  Tree.Header()->Font()->SetHeight(-11);
  Tree.SetHintMode(vt::hmHint);
  Tree.SetRootFolder(vet::rfDesktop);
  Tree.SetTabStop(true);
  vet::TVirtualExplorerTreeOptions* options = Tree.TreeOptions();
  options->SetPaintOptions(vet::InitialPaintOptions);
  options->SetVETShellOptions({vet::toRightAlignSizeColumn});
  options->SetVETSyncOptions(vet::InitialVETSyncOptions);
  options->SetVETMiscOptions(vet::InitialVETMiscOptions);
  options->SetVETImageOptions(vet::InitialVETImageOptions);
  Tree.SetActive(true);
}

void PrintTree(TCustomVirtualExplorerTree& Tree) {
  for (vt::PVirtualNode node = Tree.GetFirstVisibleNode(); node; node = Tree.GetNextVisibleNode(node))
    std::cout << std::string(2 * Tree.GetNodeLevel(node), ' ') << Escaped(Tree.GetCellText(node, vt::NoColumn))
              << "\n";
  const std::u16string path = Tree.SelectedParsingPath();
  std::cout << "selected:" << (path.empty() ? "" : " " + EscapedPath(path)) << "\n";
}

// A tree set up as the finder's, shown on its form (which owns it).
TCustomVirtualExplorerTree* ShowFinderTree(display::HeadlessSession& Session, gui::TForm*& Form) {
  // The form has no owner: it goes back through Form and the caller must delete it. That takes the
  // tree along, so the returned pointer is dead afterwards.
  Form = new gui::TForm(nullptr);
  Form->SetBounds(0, 0, 460, 280);
  auto* tree = new TCustomVirtualExplorerTree(Form);
  tree->SetParent(Form);
  tree->SetBounds(8, 8, 425, 230);
  ApplyFinderSettings(*tree);
  Form->Show();
  Session.PumpUntilIdle();
  return tree;
}

// The comma goes in only once something is written, so 3, 0, 1 gives [3,0,1] and no values give
// []. The cast shows a bool as 0 or 1 and would show -1 as 4294967295.
std::string Numbers(const auto& Values) {
  std::string out;
  for (const auto value : Values) out += (out.empty() ? "" : ",") + std::to_string(unsigned(value));
  return "[" + out + "]";
}

// Prints a storage before its children. Depth sets the indent and also marks the root, which gets
// a fixed label in place of a path looked up from its PIDL.
void PrintStorage(vet::TNodeStorage* Storage, int Depth) {
  const vet::TStorage& data = Storage->Storage;
  const std::u16string path = Depth == 0 ? u"(desktop)" : shell::PIDLToParsingPath(Storage->AbsolutePIDL());
  std::cout << std::string(2 * Depth, ' ') << "storage " << EscapedPath(path) << " types=" << unsigned(data.Types)
            << " check=" << unsigned(data.CheckState) << " checktype=" << unsigned(data.CheckType)
            << " widths=" << Numbers(data.Columns.Widths) << " positions=" << Numbers(data.Columns.Positions)
            << " visible=" << Numbers(data.Columns.Visible)
            << " userdata=" << (data.UserData ? std::string(data.UserData->ClassName()) : "-") << "\n";
  if (vet::TNodeStorageList* children = Storage->ChildNodeList())
    for (int i = 0; i < children->Count(); ++i) PrintStorage(children->Storage(i), Depth + 1);
}

// Serves browse, shot and state-save: an empty Shot or StateOut means that output is not wanted. A
// failed write is kept in failure while the rest goes on, so one run can report more than one
// refusal.
int Run(display::HeadlessSession& Session, const std::string& Path, const std::string& Shot,
        const std::string& StateOut) {
  gui::TForm* form = nullptr;
  TCustomVirtualExplorerTree* tree = ShowFinderTree(Session, form);
  bool reached = false;
  int failure = display::ProbeDone;
  // A path that does not parse gives a null PIDL: the browse is skipped, reached stays false and
  // the tree is still shown before the refusal.
  if (shell::PItemIDList pidl = shell::ParsePathToPIDL(shell::ParsingNameOfArgument(Path), nullptr, false)) {
    // The browse takes its flags from the options ApplyFinderSettings stored, so it follows a
    // change made there; only the focus is fixed, at false.
    const vet::TVETSyncOptions sync = tree->TreeOptions()->VETSyncOptions();
    reached = tree->BrowseToPath(pidl, sync.Contains(vet::toExpandTarget), sync.Contains(vet::toSelectTarget), false,
                                 sync.Contains(vet::toCollapseTargetFirst), true);
    shell::GlobalPIDLManager->FreePIDL(pidl);
  }
  Session.PumpUntilIdle();
  // The state is saved even if the path was not reached; it then describes wherever the walk
  // stopped. Version 6 with versions stored is what LoadState reads, so the two calls must change
  // together.
  if (!StateOut.empty()) {
    vet::TVETPersistent state;
    state.SaveTree(tree, true, true);
    gui::TMemoryStream stream;
    state.WriteToStream(&stream, 6, true);
    if (!display::WriteFileBytes(StateOut, std::string_view(static_cast<const char*>(stream.Memory()), size_t(stream.Size()))))
      failure = Refused(StateOut, "cannot write");
  }
  if (Shot.empty()) {
    PrintTree(*tree);
  } else {
    win::Surface shot = Session.Capture(tree->Handle(), false);
    // GDI drawing does not maintain the top byte, and the PNG would take it as alpha. Setting it
    // makes each pixel opaque: 0x00D4D0C8 becomes 0xFFD4D0C8.
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    if (!display::SavePng(shot, Shot)) failure = Refused(Shot, "cannot write");
  }
  delete form;
  // Tested last, after the output is made; it outranks a failed write, which has been reported
  // already.
  if (!reached) return Refused(Path, "cannot be reached");
  return failure;
}

// The record is read and checked in full before a window exists, so a refused input never gets as
// far as the printing.
int LoadState(display::HeadlessSession& Session, const std::string& In) {
  vet::TVETPersistent state;
  try {
    const std::string bytes = display::ReadProbeInput(In, kMaxStateBytes);
    gui::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    state.ReadFromStream(&stream, 6, true);
    // A whole record followed by more is refused too: one that ends at 120 in a file of 124 bytes
    // leaves the position short of the size.
    if (stream.Position() != stream.Size()) throw gui::EReadError("Bytes follow the tree state record");
  } catch (const display::EInputRefused& e) {
    return display::ReportRefused(Tool.Name, e.what());
  } catch (const std::exception& e) {
    return Refused(In, e.what());
  }
  gui::TForm* form = nullptr;
  TCustomVirtualExplorerTree* tree = ShowFinderTree(Session, form);
  state.RestoreTree(tree, true, true, true);
  Session.PumpUntilIdle();
  PrintTree(*tree);
  // The storages come from the record that was read, not from the tree, so they show what the file
  // held.
  PrintStorage(state.RootNodeStorage(), 0);
  delete form;
  return 0;
}

int Combo(display::HeadlessSession& Session, const std::string& Text) {
  // Launching is turned off before any text is handled; otherwise an entered file would really be
  // opened. The log is emptied because its last entry decides the result.
  win::SetShellLaunching(false);
  win::ClearShellExecuteLog();
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 360, 80);
  auto* combo = new vet::TCustomVirtualExplorerCombobox(form);
  combo->SetParent(form);
  combo->SetBounds(8, 8, 300, 23);
  combo->SetActive(true);
  bool invalid = false;
  combo->OnInvalidPath = [&](gui::TObject*, const std::u16string&) { invalid = true; };
  form->Show();
  Session.PumpUntilIdle();
  vet::TComboEdit* edit = combo->ComboEdit();
  edit->SetWideText(win::PosixPathToWide(Text));
  bool replaced = false;
  // Attached only after the combo has been shown and its edit filled, so that path changes raised
  // by the set-up do not count as a selection.
  combo->OnPathChange = [&](gui::TObject*, shell::TNamespace*) { replaced = true; };
  edit->ProcessEnteredPath();
  Session.PumpUntilIdle();
  const std::vector<win::ShellExecuteCall> executed = win::ShellExecuteLog();
  // The first match wins: a logged launch outranks an invalid path, and that outranks a path
  // change. With several launches the last is named.
  std::cout << "result: "
            << (!executed.empty() ? "executed " + display::Escaped(executed.back().File)
                : invalid         ? std::string("invalid")
                : replaced ? std::string("selected")
                                                      : std::string("none"))
            << "\n";
  shell::TNamespace* item = combo->CurrentNamespace();
  std::cout << "item: " << (item ? EscapedPath(item->DisplayNameForParsing()) : "") << "\n";
  std::cout << "edit: " << Escaped(edit->GetWideText()) << "\n";
  std::cout << "selection: " << edit->WideSelStart() << " " << edit->WideSelLength() << "\n";
  // Deleted before invalid and replaced go out of scope, since the combo's handlers hold
  // references to both.
  delete form;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const std::string_view command = argc > 1 ? argv[1] : "";
  // The counts include the program's name: state-save PATH OUT has 4. Each accepted command has at
  // least one argument, so argv[2] exists for the calls and the handler below.
  if (!((command == "browse" && argc == 3) || (command == "shot" && argc == 4) ||
        (command == "state-save" && argc == 4) || (command == "state-load" && argc == 3) ||
        (command == "combo" && argc == 3)))
    return display::ReportBadCommand(Tool, argc, argv);
  // Made before the units start, and as a local it outlives FinalizeModules, so the forms have a
  // display from start to finish.
  display::HeadlessSession session;
  vet::tools::StartExplorerUnits();
  int status = display::ProbeRefused;
  try {
    if (command == "state-load")
      status = LoadState(session, argv[2]);
    else if (command == "combo")
      status = Combo(session, argv[2]);
    else
      status = Run(session, argv[2], command == "shot" ? argv[3] : "", command == "state-save" ? argv[3] : "");
  } catch (const std::exception& e) {
    status = Refused(argv[2], e.what());
  }
  status = display::FinishOutput(Tool.Name, status);
  gui::FinalizeModules();
  return status;
}
