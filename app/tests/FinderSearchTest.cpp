// Searches through the main window: the reference opened through the open dialog, the
// folder picked in the folder tree, level and subfolders set and "Find" pressed, all by
// injected input; results, status and counter read from the window.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/BitmapCompare.h"
#include "app/tests/FinderTestSupport.h"
#include "imaging/tests/OversizedFiles.h"
#include "platform/win/tests/DeepFolders.h"

namespace app::testing {
namespace {

TEST_F(FinderTest, IdenticalCopiesAreFoundInEveryFormat) {
  const char* formats[] = {"bmp", "jpg", "ico", "png", "gif", "tga", "dds", "tif", "psd", "pgm", "ppm",
                           "pfm", "pam", "pbm", "pcx", "xpm", "jng", "mng", "jp2", "wmf", "emf"};
  // Every folder exists before the tree first lists their parent.
  for (const std::string ext : formats) {
    const std::string folder = dir / ext;
    std::filesystem::create_directory(folder);
    if (ext == "wmf" || ext == "emf") {
      WriteMetafile(folder + "/ref." + ext, 10);
      WriteMetafile(folder + "/altered." + ext, 200);
    } else {
      WritePicture(folder + "/ref." + ext, Pattern());
      WritePicture(folder + "/altered." + ext, Altered());
    }
    std::filesystem::copy_file(folder + "/ref." + ext, folder + "/copy." + ext);
  }
  for (const std::string ext : formats) {
    SCOPED_TRACE(ext);
    const std::string folder = dir / ext;
    driver->OpenReference(folder + "/ref." + ext);
    driver->SelectFolder(folder);
    driver->Find();
    EXPECT_EQ(driver->Results(), (std::vector<std::string>{folder + "/copy." + ext, folder + "/ref." + ext}));
    EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  }
}

TEST_F(FinderTest, EachLevelListsWhatDiffersInFewerBytesThanItsThreshold) {
  std::filesystem::create_directory(dir / "ref");
  WritePicture(dir / "ref/pattern.bmp", Pattern());
  std::vector<std::pair<int64_t, std::string>> files;  // differing bytes, path
  for (int64_t threshold : LevelThresholds)
    for (int64_t count : {threshold - 1, threshold}) {
      files.emplace_back(count, dir / ("n" + std::to_string(100000 + count) + ".bmp"));
      WritePicture(files.back().second, ChangedBytes(int(count)));
    }
  WritePicture(dir / "same-scaled.bmp", Pattern(2, 3));  // 400 x 600: scales to the same pixels
  driver->OpenReference(dir / "ref/pattern.bmp");
  driver->SelectFolder(dir.Path());
  for (int level = 0; level < 6; ++level) {
    SCOPED_TRACE(level);
    driver->SetLevel(level);
    ASSERT_EQ(form->ComboBox3->ItemIndex(), level);
    driver->Find();
    std::vector<std::string> expected;
    for (const auto& [count, path] : files)
      if (count < LevelThresholds[size_t(level)]) expected.push_back(path);
    expected.push_back(dir / "same-scaled.bmp");
    EXPECT_EQ(driver->Results(), expected);
  }
}

TEST_F(FinderTest, CounterCountsEveryFileAndTheWindowReturnsToIdle) {
  WritePicture(dir / "b.bmp", Pattern());
  WritePicture(dir / "a.bmp", Altered());
  WritePicture(dir / "c.jpg", Altered());
  driver->OpenReference(dir / "b.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  EXPECT_EQ(driver->Counters(),
            (std::vector<std::string>{"1 images be compared", "2 images be compared", "3 images be compared", ""}));
  EXPECT_EQ(driver->Results(), Paths({"b.bmp"}));
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  ExpectIdle();
}

// A folder of pictures unlike the reference lists nothing. Before any reference is opened
// there is nothing to compare with (no byte could differ, so everything would match): Find
// says so, searches nothing and leaves the window as it was.
TEST_F(FinderTest, UnrelatedPicturesMatchNoReferenceAndNothingIsSearchedWithoutOne) {
  WritePicture(dir / "a.bmp", Altered());
  WritePicture(dir / "b.png", Pattern());
  std::filesystem::create_directory(dir / "ref");
  WritePicture(dir / "ref/other.bmp", ChangedBytes(50000));
  const struct {
    std::string reference;  // none opened when empty
    std::string status, counter, message;
  } cases[] = {
      {"", "", "", std::string(NoReferenceMessage) + "."},  // the message box ends it with a full stop
      {dir / "ref/other.bmp", "No Duplicate Image in this Directory", "2 images be compared", ""},
  };
  driver->SelectFolder(dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    if (!c.reference.empty()) driver->OpenReference(c.reference);
    const size_t shown = driver->Messages().size();
    driver->Find();
    EXPECT_TRUE(driver->Results().empty());
    EXPECT_EQ(form->Panel2->Caption(), c.status);
    EXPECT_EQ(driver->LastCounter(), c.counter);
    const std::vector<std::string> messages(driver->Messages().begin() + ptrdiff_t(shown), driver->Messages().end());
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    ExpectIdle();
  }
}

TEST_F(FinderTest, FilesThatCannotBeLoadedAreCountedAndSkipped) {
  WritePicture(dir / "ref.bmp", Pattern());
  dir.Write("a.apng", "\x89PNG\r\n\x1a\n");
  WritePicture(dir / "b.jpg", Pattern());
  {
    std::ifstream in(dir / "b.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.Write("c-damaged.jpg", bytes.substr(0, bytes.size() / 3));
  }
  dir.Write("d-empty.png", "");
  std::filesystem::create_directory(dir / "e-folder.gif");
  chmod((dir / "e-folder.gif").c_str(), 0555);  // listed like a file, but no regular file: not counted
  std::filesystem::copy_file(dir / "ref.bmp", dir / "f-copy.bmp");

  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"f-copy.bmp", "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "6 images be compared");
  for (const win::DialogInfo& shown : win::ShownDialogs()) EXPECT_NE(shown.Kind, "MessageBox") << shown.Text;
  ExpectIdle();
}

TEST_F(FinderTest, PicturesTooLargeToHoldAreCountedAndSkipped) {
  WritePicture(dir / "ref.bmp", Pattern());
  dir.Write("a-tiny.gif", imaging::testing::TinyHugeGif());
  dir.Write("b-legal.gif", imaging::testing::LegalHugeGif());
  dir.Write("c-strips.tif", imaging::testing::ShortStripsTiff());
  dir.Write("d-wide.tif", imaging::testing::WideTiff());
  std::filesystem::copy_file(dir / "ref.bmp", dir / "e-copy.bmp");

  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"e-copy.bmp", "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "6 images be compared");
  for (const win::DialogInfo& shown : win::ShownDialogs()) EXPECT_NE(shown.Kind, "MessageBox") << shown.Text;
  ExpectIdle();
}

// A FIFO held open by a writer that never writes, a link to it, a socket and a device,
// named like pictures: none is a candidate, so none is opened or counted, and the search ends.
TEST_F(FinderTest, EntriesThatAreNoRegularFilesAreNeitherCountedNorOpened) {
  WritePicture(dir / "ref.bmp", Pattern());
  const std::string fifo = dir / "a-fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::filesystem::create_symlink(fifo, dir / "b-link.jpg");
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "c-socket.gif";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "d-device.tga");
  std::filesystem::copy_file(dir / "ref.bmp", dir / "e-copy.bmp");
  // Every open of the FIFO from here on is reported.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"e-copy.bmp", "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "2 images be compared");
  char events[4096];
  EXPECT_EQ(read(watch, events, sizeof events), -1) << "the FIFO was opened";
  ExpectIdle();
  close(watch);
  close(server);
  close(writer);
}

// Signature, a header of 4 x 4 RGB and the end: no image data at all.
std::string PngWithoutImageData() {
  auto chunk = [](std::string type, std::string data) {
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += char(data.size() >> shift);
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    out += body;
    for (int shift : {24, 16, 8, 0}) out += char(crc >> shift);
    return out;
  };
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", std::string("\0\0\0\4\0\0\0\4\10\2\0\0\0", 13)) + chunk("IEND", "");
}

TEST_F(FinderTest, APngWithoutImageDataLoadsEmptyAndIsSkipped) {
  WritePicture(dir / "ref.bmp", Pattern());
  dir.Write("empty.png", PngWithoutImageData());
  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "2 images be compared");
  ExpectIdle();
}

TEST_F(FinderTest, BreakEndsTheSearchInTheRootPass) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) WritePicture(dir / name, Pattern());
  std::filesystem::create_directory(dir / "sub");
  WritePicture(dir / "sub/f.bmp", Pattern());
  driver->OpenReference(dir / "a.bmp");
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  WhileSearching([this](const std::string& comparing, const std::string&) {
    if (comparing == dir / "c.bmp" && form->BitBtn3->Enabled()) driver->Click(form->BitBtn3);
  });
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"a.bmp", "b.bmp", "c.bmp"}));
  ExpectIdle();
}

TEST_F(FinderTest, BreakEndsTheWholeSubfolderPass) {
  WritePicture(dir / "root.bmp", Pattern());
  for (const char* sub : {"a", "b", "c"}) {
    std::filesystem::create_directory(dir / sub);
    for (const char* name : {"1.bmp", "2.bmp"}) WritePicture(dir / (std::string(sub) + "/" + name), Pattern());
  }
  driver->OpenReference(dir / "root.bmp");
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  WhileSearching([this](const std::string& comparing, const std::string&) {
    if (comparing == dir / "a/1.bmp" && form->BitBtn3->Enabled()) driver->Click(form->BitBtn3);
  });
  driver->Find();
  // Neither the rest of "a" nor the first files of "b" and "c" are compared.
  EXPECT_EQ(driver->Results(), Paths({"a/1.bmp", "root.bmp"}));
  ExpectIdle();
}

TEST_F(FinderTest, SubfoldersAreSearchedAfterTheRootFolderByFolder) {
  WritePicture(dir / "z.bmp", Pattern());
  for (const char* sub : {"b/inner", "a"}) std::filesystem::create_directories(dir / sub);
  WritePicture(dir / "a/x.bmp", Pattern());
  WritePicture(dir / "b/inner/y.bmp", Pattern());
  WritePicture(dir / "b/w.bmp", Altered());
  driver->OpenReference(dir / "z.bmp");
  driver->SelectFolder(dir.Path());
  std::vector<std::string> compared;
  WhileSearching([&](const std::string& comparing, const std::string&) {
    if (compared.empty() || compared.back() != comparing) compared.push_back(comparing);
  });
  driver->Find();
  EXPECT_EQ(driver->Results(), Paths({"z.bmp"}));  // subfolders not asked for
  driver->SetSubfolders(true);
  compared.clear();
  driver->Find();
  EXPECT_EQ(compared, Paths({"z.bmp", "a/x.bmp", "b/w.bmp", "b/inner/y.bmp"}));
  EXPECT_EQ(driver->Results(), Paths({"a/x.bmp", "b/inner/y.bmp", "z.bmp"}));  // sorted by path
}

TEST_F(FinderTest, ATreeDeeperThanThePathLimitIsSearchedToTheBottom) {
  WritePicture(dir / "ref.bmp", Pattern());
  std::ifstream in(dir / "ref.bmp", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  win::testing::DeepFolders deep(dir.Path());
  deep.Write("bottom.bmp", bytes);
  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  driver->Find();
  EXPECT_EQ(driver->Results(), (std::vector<std::string>{deep.Path() + "/bottom.bmp", dir / "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "2 images be compared");
  ExpectIdle();
}

// A chain 2,000 folders deep is searched to its bottom while the process may open far fewer
// files than that: the walk keeps only a few folders open.
TEST_F(FinderTest, AChainDeeperThanTheOpenFileLimitIsSearchedToTheBottom) {
  WritePicture(dir / "ref.bmp", Pattern());
  std::filesystem::create_directory(dir / "chain");
  win::testing::FolderChain chain(dir / "chain", 2000);
  WritePicture(chain.Path() + "/bottom.bmp", Pattern());
  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  {
    const win::testing::OpenFileLimit limit(win::testing::OpenFileLimit::Held() + 200);
    driver->Find();
  }
  EXPECT_EQ(driver->Results(), (std::vector<std::string>{chain.Path() + "/bottom.bmp", dir / "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "2 images be compared");
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  std::filesystem::remove(chain.Path() + "/bottom.bmp");
  ExpectIdle();
}

// A folder that cannot be opened is no file: it is not counted, and it is noted with the reason.
TEST_F(FinderTest, AFolderThatCannotBeOpenedAddsNothingAndIsNoted) {
  WritePicture(dir / "ref.bmp", Pattern());
  for (const char* sub : {"a", "gone", "open"}) std::filesystem::create_directory(dir / sub);
  WritePicture(dir / "a/first.bmp", Altered());
  WritePicture(dir / "open/copy.bmp", Pattern());
  // "gone" is listed with its siblings, then removed before the search reaches it.
  std::vector<std::string> shown;
  WhileSearching([&](const std::string& comparing, const std::string&) {
    if (comparing == dir / "a/first.bmp") std::filesystem::remove(dir / "gone");
    if (shown.empty() || shown.back() != comparing) shown.push_back(comparing);
  });
  driver->OpenReference(dir / "ref.bmp");
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  driver->Find();
  EXPECT_EQ(shown, Paths({"ref.bmp", "a/first.bmp", "open/copy.bmp"}));
  EXPECT_EQ(driver->Results(), Paths({"open/copy.bmp", "ref.bmp"}));
  EXPECT_EQ(driver->LastCounter(), "3 images be compared");
  EXPECT_EQ(form->UnlistedFolders(), (std::vector<TSimilarForm::TUnlistedFolder>{{dir / "gone", ENOENT}}));
  ExpectIdle();
}

TEST_F(FinderTest, ClosingDuringASearchEndsItFirstEvenWhenAskedTwice) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) WritePicture(dir / name, Pattern());
  driver->OpenReference(dir / "a.bmp");
  driver->SelectFolder(dir.Path());
  bool asked = false;
  WhileSearching([&](const std::string& comparing, const std::string&) {
    if (comparing != dir / "b.bmp" || asked) return;
    asked = true;
    session.RequestClose(form->Handle());
    session.RequestClose(form->Handle());
  });
  driver->Find();
  EXPECT_TRUE(asked);
  EXPECT_EQ(driver->Results(), Paths({"a.bmp", "b.bmp"}));
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  EXPECT_TRUE(gui::Application->Terminated());
  EXPECT_EQ(form->ReferenceBitmap(), nullptr);  // freed once the search had returned
}

TEST_F(FinderTest, ClosingWhileSubfoldersAreCollectedIsHonouredAtOnce) {
  for (int i = 0; i < 5; ++i) std::filesystem::create_directories(dir / ("d" + std::to_string(i) + "/e"));
  WritePicture(dir / "d4/e/late.bmp", Pattern());
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  // The close request waits in the queue behind the click on "Find", so it arrives while
  // the search walks the folders (the root holds no pictures).
  const gui::TPoint find = form->BitBtn2->ClientToScreen({10, 10});
  display::InputEvent e;
  e.pt = {find.x, find.y};
  for (auto kind : {display::InputEvent::MouseMove, display::InputEvent::ButtonDown, display::InputEvent::ButtonUp}) {
    e.kind = kind;
    win::DeliverInput(e);
  }
  e.kind = display::InputEvent::Close;
  e.window = form->Handle();
  win::DeliverInput(e);
  session.PumpUntilIdle();
  EXPECT_TRUE(driver->Results().empty());
  EXPECT_TRUE(gui::Application->Terminated());
}

TEST_F(FinderTest, ClosingWhenIdleClosesAtOnce) {
  session.RequestClose(form->Handle());
  EXPECT_TRUE(gui::Application->Terminated());
}

}  // namespace
}  // namespace app::testing
