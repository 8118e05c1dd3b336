/*
 * Exercises the string list through its public calls: each test builds a list on the stack, edits
 * it, and compares a snapshot of its contents with the strings expected. The snapshot is read back
 * by index and filling goes through Add, so on a sorted list the result also shows where each
 * string was placed and which duplicates were dropped. Settings such as sorting, duplicates and
 * case are made before the strings they are to govern. Refused calls are checked by exception type
 * and message, and then by contents that have not changed.
 */
#include "platform/gui/rtl/StringList.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

#include <string>
#include <vector>

namespace gui {
namespace {

using Strings = std::vector<std::string>;

// Copies the strings out by index, so one comparison covers count, order and spelling. Attached
// objects are not in the copy and need checks of their own.
Strings Contents(const TStrings& list) {
  Strings out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Goes through Add one string at a time, so a sorted list applies its duplicate rule to each, and
// the order of items decides which of several equal strings comes first.
void Fill(TStrings& list, const Strings& items) {
  for (const auto& s : items) list.Add(s);
}

void ExpectStringListError(auto action, const std::string& message) {
  testing::ExpectRaises<EStringListError>(action, message);
}

TEST(StringList, UnsortedEditing) {
  TStringList list;
  TObject marker;
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.AddObject("d", &marker), 1);
  list.Insert(0, "a");
  // The list is a, b, d here, so index 2 puts "c" before "d" and pushes "d" and its object to 3.
  list.InsertObject(2, "c", &marker);
  EXPECT_EQ(Contents(list), (Strings{"a", "b", "c", "d"}));
  EXPECT_EQ(list.Objects(2), &marker);
  EXPECT_EQ(list.Objects(0), nullptr);
  EXPECT_EQ(list.IndexOf("C"), 2) << "case-insensitive by default";
  EXPECT_EQ(list.IndexOf("x"), -1);

  list.SetStrings(0, "A");
  list.SetObjects(0, &marker);
  list.Exchange(0, 3);
  EXPECT_EQ(Contents(list), (Strings{"d", "b", "c", "A"}));
  EXPECT_EQ(list.Objects(3), &marker);
  // The target index counts after the string is taken out: without "A" the list is d, b, c, and
  // index 1 then gives d, A, b, c. In the same way Move(0, 3) below makes "d" the last.
  list.Move(3, 1);
  EXPECT_EQ(Contents(list), (Strings{"d", "A", "b", "c"}));
  EXPECT_EQ(list.Objects(1), &marker) << "the object moves with its string";
  list.Move(0, 3);
  EXPECT_EQ(Contents(list), (Strings{"A", "b", "c", "d"}));
  list.Delete(1);
  EXPECT_EQ(Contents(list), (Strings{"A", "c", "d"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, BadIndexesRaiseAndChangeNothing) {
  TStringList list;
  Fill(list, {"a", "b"});
  // With two strings the valid indexes are 0 and 1, and the message carries the index that was
  // refused.
  ExpectStringListError([&] { list.Strings(2); }, "List index out of bounds (2)");
  ExpectStringListError([&] { list.Objects(-1); }, "List index out of bounds (-1)");
  ExpectStringListError([&] { list.SetStrings(5, "x"); }, "List index out of bounds (5)");
  ExpectStringListError([&] { list.Insert(3, "x"); }, "List index out of bounds (3)");
  ExpectStringListError([&] { list.Delete(2); }, "List index out of bounds (2)");
  // Of the two indexes given, the message names the one out of range, here and for Move.
  ExpectStringListError([&] { list.Exchange(0, 9); }, "List index out of bounds (9)");
  ExpectStringListError([&] { list.Move(0, 2); }, "List index out of bounds (2)");
  ExpectStringListError([&] { list.Names(4); }, "List index out of bounds (4)");
  EXPECT_EQ(Contents(list), (Strings{"a", "b"}));
}

TEST(StringList, SortedDuplicates) {
  const struct {
    TDuplicates duplicates;
    Strings expected;
  } cases[] = {
      {dupIgnore, {"apple", "Banana", "cherry"}},
      // an equal string goes before those already there
      {dupAccept, {"apple", "banana", "Banana", "CHERRY", "cherry"}},
  };
  // Under dupIgnore "banana" and "CHERRY" arrive after strings equal to them but for case and are
  // dropped. Under dupAccept each goes in just ahead of its equal, so the later arrival comes
  // first.
  for (const auto& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    Fill(list, {"cherry", "Banana", "apple", "banana", "CHERRY"});
    EXPECT_EQ(Contents(list), c.expected) << c.duplicates;
  }

  TStringList list;
  list.SetSorted(true);
  // Add answers the place the sort chose: "a" takes 0 and pushes "b" to 1, which is why "B" then
  // answers 1. No duplicate rule was set, so this also pins dupIgnore as the default.
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add("B"), 1) << "dupIgnore answers the index of the string already there";
  list.SetDuplicates(dupError);
  ExpectStringListError([&] { list.Add("A"); }, "String list does not allow duplicates");
  EXPECT_EQ(Contents(list), (Strings{"a", "b"}));

  // A sorted list chooses the positions itself; a caller's index could break the order that Find
  // relies on.
  ExpectStringListError([&] { list.Insert(0, "c"); }, "Operation not allowed on sorted list");
  ExpectStringListError([&] { list.SetStrings(0, "c"); }, "Operation not allowed on sorted list");
  ExpectStringListError([&] { list.Move(0, 1); }, "Operation not allowed on sorted list");
  EXPECT_EQ(Contents(list), (Strings{"a", "b"})) << "a refused move loses nothing";
}

TEST(StringList, FindOnSortedLists) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  // The equal strings end up as B, b, b because each new one goes before those already there.
  Fill(list, {"d", "b", "f", "b", "B", "h"});
  ASSERT_EQ(Contents(list), (Strings{"B", "b", "b", "d", "f", "h"}));
  // For a string that is present the index is that of the first equal one. For a missing one it is
  // where the string would go: "c" belongs before "d" at 3, and "z" at 6, which is Count.
  const struct {
    const char* s;
    bool found;
    int index;
  } cases[] = {
      {"b", true, 0}, {"B", true, 0}, {"d", true, 3}, {"h", true, 5},
      {"a", false, 0}, {"c", false, 3}, {"e", false, 4}, {"z", false, 6},
  };
  for (const auto& c : cases) {
    // Starts at an index no case expects, so a Find that left it unwritten on a miss would show.
    int index = -1;
    EXPECT_EQ(list.Find(c.s, index), c.found) << c.s;
    EXPECT_EQ(index, c.index) << c.s;
  }
  EXPECT_EQ(list.IndexOf("F"), 4);
  EXPECT_EQ(list.IndexOf("c"), -1);

  TStringList empty;
  empty.SetSorted(true);
  int index = -1;
  EXPECT_FALSE(empty.Find("x", index));
  EXPECT_EQ(index, 0);
}

TEST(StringList, CaseSensitivityDecidesOrderAndMatching) {
  TStringList list;
  Fill(list, {"b", "B", "a", "A", "é", "e"});
  // Set before sorting, so the first sort already tells "a" from "A". Lower case comes before
  // upper case within a letter, and "é" follows "e", which is not the order of the bytes.
  list.SetCaseSensitive(true);
  list.SetSorted(true);
  EXPECT_EQ(Contents(list), (Strings{"a", "A", "b", "B", "e", "é"}));
  EXPECT_EQ(list.IndexOf("B"), 3);
  EXPECT_EQ(list.IndexOf("E"), -1);

  list.SetCaseSensitive(false);  // the sorted list follows the new order
  list.SetDuplicates(dupIgnore);
  int index = -1;
  // Matching without case also covers letters outside ASCII: "É" finds "é" while "e" stays a
  // different string.
  EXPECT_TRUE(list.Find("É", index));
  EXPECT_EQ(list.Strings(index), "é");
  // "e" stands at 4 behind the two a's and two b's, so Add answers 4 and adds nothing. The pairs
  // that have now become equal are not merged, hence still six strings.
  EXPECT_EQ(list.Add("E"), 4);
  EXPECT_EQ(list.Count(), 6);
}

TEST(StringList, SortAndCustomSortAreStable) {
  TStringList list;
  Fill(list, {"pear", "Fig", "apple", "fig", "kiwi"});
  list.Sort();
  EXPECT_EQ(Contents(list), (Strings{"apple", "Fig", "fig", "kiwi", "pear"}));

  // The callback gets indexes, not strings, and compares lengths: 3, 3, 4, 4, 5. "kiwi" stays
  // before "pear" because equal items keep the order of the sort before.
  list.CustomSort([](TStringList* l, int a, int b) { return int(l->Strings(a).size()) - int(l->Strings(b).size()); });
  EXPECT_EQ(Contents(list), (Strings{"Fig", "fig", "kiwi", "pear", "apple"}));

  list.CustomSort([](TStringList*, int, int) { return -1; });  // inconsistent: still all there
  EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, CommaTextRoundTrips) {
  const Strings cases[] = {
      {"plain", "two"},
      {"with blank", " leading", "trailing "},
      {"say \"hi\"", "\"", "a,b", ""},
      {"", "x"},
      {"x", ""},
      {""},
      {"tab\there", "new\nline"},
      {"*.jpg", "*.jpeg", "*.png"},
      {},
  };
  for (const auto& items : cases) {
    TStringList out;
    Fill(out, items);
    TStringList in;
    // Reading back the written text must give the same items, including the difference between a
    // list of one empty string and an empty list.
    in.SetCommaText(out.CommaText());
    EXPECT_EQ(Contents(in), items) << out.CommaText();
  }
  TStringList list;
  Fill(list, {"a b", "c\"d", "e,f", "", "g"});
  // A blank, a quote or a comma inside a string forces quotes around it, and an inner quote is
  // doubled. An empty string among others needs none, since the two commas already mark it.
  EXPECT_EQ(list.CommaText(), "\"a b\",\"c\"\"d\",\"e,f\",,g");
  list.Clear();
  // Alone, an empty string written as nothing would read back as an empty list, so it is written
  // as a pair of quotes.
  list.Add("");
  EXPECT_EQ(list.CommaText(), "\"\"");
}

TEST(StringList, CommaTextParsing) {
  // Outside quotes, a run of blanks separates like one comma, and blanks beside a comma belong to
  // it. Two commas in a row, or one at either end, make an empty item. A closing quote ends its
  // item even without a separator, and an unclosed one takes all the rest.
  const struct {
    const char* text;
    Strings items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b  c", {"a", "b", "c"}},
      {"  a , b ,c  ", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"x y\",\"p\"\"q\"", {"x y", "p\"q"}},
      {"\"a\"b", {"a", "b"}},
      {"\"unclosed, rest", {"unclosed, rest"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    TStringList list;
    // An item left over from before shows that the text replaces the contents, even when it holds
    // no items.
    list.Add("old");
    list.SetCommaText(c.text);
    EXPECT_EQ(Contents(list), c.items) << c.text;
  }
}

TEST(StringList, DelimitedTextUsesItsDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // Blanks still separate or pad items although the delimiter is a semicolon, and the doubled
  // quote inside the last item stands for one.
  list.SetDelimitedText("*.bmp;*.dib; 'a;b' ;'it''s'");
  EXPECT_EQ(Contents(list), (Strings{"*.bmp", "*.dib", "a;b", "it's"}));
  EXPECT_EQ(list.DelimitedText(), "*.bmp;*.dib;'a;b';'it''s'");
  EXPECT_EQ(list.CommaText(), "*.bmp,*.dib,a;b,it's") << "CommaText keeps to comma and double quote";
}

TEST(StringList, TextSplitsOnCrLfAndCrLf) {
  // CR, LF and the pair CR LF each end one line, but LF CR counts as two breaks, so "a\n\rb" has
  // an empty line in the middle. A break at the very end closes the last line and starts no new
  // one: "\n" is one empty line.
  const struct {
    const char* text;
    Strings lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc\r\n\rd", {"a", "b", "c", "", "d"}},
      {"\r\r\n", {"", ""}},
      {"a\r", {"a"}},
      {"\n", {""}},
      {"", {}},
      {"last without break", {"last without break"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Contents(list), c.lines) << c.text;
  }
  TStringList list;
  Fill(list, {"one", "", "three"});
  EXPECT_EQ(list.Text(), "one\n\nthree\n");
  // The length is given so that the string does not stop at the zero: 3 + 1 + 6 characters, the
  // break and "x" make 12. The first line keeps the zero and is 10 long.
  list.SetText(std::string("nul\0inside\nx", 12));
  EXPECT_EQ(list.Strings(0), std::string("nul\0inside", 10));
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // The name ends at the first '=', so "Title=a=b" has the value "a=b".
  Fill(list, {"Width=100", "height=", "plain", "Title=a=b", "WIDTH=7"});
  EXPECT_EQ(list.Names(0), "Width");
  EXPECT_EQ(list.Names(1), "height");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(3), "a=b");
  EXPECT_EQ(list.ValueFromIndex(2), "") << "a string without '=' has no value";
  EXPECT_EQ(list.Values("width"), "100") << "the first match, without regard to case";
  EXPECT_EQ(list.Values("Title"), "a=b");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.IndexOfName("HEIGHT"), 1);
  EXPECT_EQ(list.IndexOfName("plain"), -1);

  // A known name has its value replaced in place, a new one is appended, and an empty value
  // deletes the whole string, which moves "WIDTH=7" up to index 3.
  list.SetValues("height", "20");
  list.SetValues("Depth", "3");
  list.SetValues("Title", "");
  EXPECT_EQ(Contents(list), (Strings{"Width=100", "height=20", "plain", "WIDTH=7", "Depth=3"}));

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetValues("b", "2");
  sorted.SetValues("a", "1");
  EXPECT_EQ(Contents(sorted), (Strings{"a=1", "b=2"})) << "new names go into a sorted list";
}

TEST(StringList, AddStringsAndAssign) {
  TStringList source;
  TObject marker;
  Fill(source, {"x", "y"});
  source.SetObjects(1, &marker);
  source.SetDelimiter(';');

  TStringList copy;
  copy.Add("old");
  copy.Assign(&source);
  EXPECT_EQ(Contents(copy), (Strings{"x", "y"}));
  EXPECT_EQ(copy.Objects(1), &marker);
  EXPECT_EQ(copy.Delimiter(), ';');

  // The list grows while it is being read, so a loop that looked at Count again each time would
  // never end. Exactly one extra copy is expected.
  copy.AddStrings(&copy);
  EXPECT_EQ(Contents(copy), (Strings{"x", "y", "x", "y"}));
  // Source and target are the same object, so emptying the target before reading the source would
  // lose everything.
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 4) << "assigning a list to itself keeps its strings";

  TPersistent other;
  testing::ExpectRaises<EConvertError>([&] { copy.Assign(&other); }, "Cannot assign a TPersistent to a TStringList");
}

TEST(StringList, StreamsAndFiles) {
  TStringList list;
  Fill(list, {"first", "", "last"});
  TStringStream stream("ignored:");
  // Moves to the end so that saving writes after the eight characters already there and not over
  // them.
  stream.Seek(0, soEnd);
  list.SaveToStream(stream);
  EXPECT_EQ(stream.DataString(), "ignored:first\n\nlast\n");

  // Saving left the position at the end; 8 is just past "ignored:".
  stream.SetPosition(8);
  TStringList loaded;
  loaded.Add("old");
  loaded.LoadFromStream(stream);
  EXPECT_EQ(Contents(loaded), (Strings{"first", "", "last"})) << "read from the position on";

  testing::TempDir dir;
  const std::string path = dir / "list.txt";
  list.SaveToFile(path);
  TStringList fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(Contents(fromFile), Contents(list));

  fromFile.LoadFromFile(dir.Write("windows.txt", "\xEF\xBB\xBFname=\xC3\xA9t\xC3\xA9\r\nx\r\n"));
  EXPECT_EQ(Contents(fromFile), (Strings{"name=\xC3\xA9t\xC3\xA9", "x"})) << "the byte-order mark is not text";

  EXPECT_THROW(fromFile.LoadFromFile(dir / "missing.txt"), EFOpenError);
  // A folder cannot be read as a file and raises the same exception as a missing one, while a file
  // that cannot be created has its own.
  EXPECT_THROW(fromFile.LoadFromFile(dir.Path()), EFOpenError);
  EXPECT_THROW(list.SaveToFile(dir / "no/such/folder.txt"), EFCreateError);
  EXPECT_EQ(Contents(fromFile), (Strings{"name=\xC3\xA9t\xC3\xA9", "x"})) << "a failed load keeps the strings";
}

// Counts both events and keeps the sender of OnChanging, so tests can tell how many notices an
// edit caused.
class ChangeCounter : public TObject {
public:
  int Changing = 0, Changed = 0;
  TObject* LastSender = nullptr;
  void OnChanging(TObject* Sender) { ++Changing, LastSender = Sender; }
  void OnChange(TObject*) { ++Changed; }
};

TEST(StringList, ChangeEventsAndUpdates) {
  TStringList list;
  ChangeCounter counter;
  list.OnChanging = Bind(&counter, &ChangeCounter::OnChanging);
  list.OnChange = Bind(&counter, &ChangeCounter::OnChange);

  list.Add("a");
  list.Add("b");
  list.Delete(0);
  EXPECT_EQ(counter.Changing, 3);
  EXPECT_EQ(counter.Changed, 3);
  EXPECT_EQ(counter.LastSender, &list);

  // Two edits inside nested updates add just one to each counter, taking both from 3 to 4.
  list.BeginUpdate();
  list.BeginUpdate();
  list.SetCommaText("p,q,r");
  list.Sort();
  list.EndUpdate();
  EXPECT_EQ(counter.Changed, 3) << "held back until the last EndUpdate";
  list.EndUpdate();
  EXPECT_EQ(counter.Changing, 4);
  EXPECT_EQ(counter.Changed, 4);
  list.EndUpdate();  // unbalanced: ignored
  // Must notify at once: a nesting count that had fallen below zero could make this edit look like
  // part of an update.
  list.Add("s");
  EXPECT_EQ(counter.Changed, 5);

  list.SetText("one\ntwo");
  EXPECT_EQ(counter.Changed, 6) << "setting Text is one change";
  list.Clear();
  list.Clear();
  EXPECT_EQ(counter.Changed, 7) << "clearing an empty list changes nothing";
}

}  // namespace
}  // namespace gui
