/*
 * Runs the COM layer from GUID text up to class creation: interface lookup and reference counts,
 * per-thread initialization, the task heap and the class table. Dog is the shared specimen. It
 * adds one to a caller's int when destroyed, so a test reads that int to learn when the last
 * reference went. The int must outlive the Dog, so tests declare it before the pointers that hold
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/win/com/ClassTable.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/TaskMemory.h"

namespace win {
namespace {

struct IAnimal : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("{11111111-2222-3333-4455-66778899AABB}");
  virtual int Legs() = 0;
};
struct IDog : IAnimal {
  using Base = IAnimal;
  // Written without braces and in lower case, where IAnimal's has braces and capitals, and it
  // differs from that one only in the last digit (BB against bc). A parser or comparison that
  // ignored the tail would mix the two up.
  static constexpr IID iid = GUIDOf("11111111-2222-3333-4455-66778899aabc");
  virtual int Barks() = 0;
};
struct IPet : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("22222222-2222-3333-4455-66778899AABB");
  virtual const char* Name() = 0;
};

// IDog and IPet each bring their own IUnknown, so one Dog contains two of them. The identity test
// depends on that. IAnimal is reachable though it is not listed here, being the base of IDog.
class Dog final : public ComObject<IDog, IPet> {
public:
  explicit Dog(int* deaths) : deaths_(deaths) {}
  ~Dog() override { ++*deaths_; }
  int Legs() override { return 4; }
  int Barks() override { return 2; }
  const char* Name() override { return "Rex"; }

private:
  int* deaths_;
};

TEST(Guid, TextRoundTripsAndRefusesMalformedText) {
  constexpr GUID docs = GUIDOf("{450d8fba-ad25-11d0-98a8-0800361b1103}");
  EXPECT_EQ(docs.Data1, 0x450D8FBAu);
  EXPECT_EQ(docs.Data2, 0xAD25);
  EXPECT_EQ(docs.Data4[7], 0x03);
  EXPECT_EQ(GUIDText(docs), "{450D8FBA-AD25-11D0-98A8-0800361B1103}");
  EXPECT_EQ(ParseGUID(GUIDText(docs)), docs);

  // The braced text is 38 characters, so 39 with its terminator; a buffer of 38 is refused with 0.
  OLECHAR wide[39];
  ASSERT_EQ(StringFromGUID2(docs, wide, 39), 39);
  CLSID back;
  EXPECT_EQ(CLSIDFromString(wide, &back), S_OK);
  EXPECT_EQ(back, docs);
  EXPECT_EQ(StringFromGUID2(docs, wide, 38), 0);

  for (const char16_t* bad : {u"", u"450d8fba-ad25-11d0-98a8-0800361b1103", u"{450d8fba-ad25-11d0-98a8-0800361b110}",
                              u"{450d8fba-ad25-11d0-98a8-0800361b1103}x", u"{450d8fbaXad25-11d0-98a8-0800361b1103}",
                              u"{450d8fba-ad25-11d0-98a8-0800361b11g3}", u"{450d8fba-ad25-11d0-98a8-0800361b11\u00e93}"}) {
    // Refilled on each turn, so that finding GUID_NULL afterwards proves the failed call cleared
    // it.
    back = docs;
    EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING);
    EXPECT_EQ(back, GUID_NULL);
    EXPECT_EQ(IIDFromString(bad, &back), E_INVALIDARG);
  }
  EXPECT_FALSE(ParseGUID("{450d8fba-ad25-11d0-98a8-0800361b1103"));
  EXPECT_LT(IID_IUnknown, docs);
}

TEST(ComObject, AnswersEachInterfaceAndItsBasesWithOneIdentity) {
  int deaths = 0;
  ComPtr<IDog> dog = Make<Dog>(&deaths);
  ComPtr<IAnimal> animal;
  ComPtr<IPet> pet;
  ASSERT_EQ(dog.As(&animal), S_OK);
  ASSERT_EQ(dog.As(&pet), S_OK);
  EXPECT_EQ(animal->Legs(), 4);
  EXPECT_STREQ(pet->Name(), "Rex");

  // A query for IUnknown must give the same pointer whichever interface it starts from. Both raw
  // results carry a reference, and without the two Release calls the Dog would outlive pet.Reset()
  // below.
  IUnknown *fromDog = nullptr, *fromPet = nullptr;
  ASSERT_EQ(dog->QueryInterface(IID_PPV_ARGS(&fromDog)), S_OK);
  ASSERT_EQ(pet->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromPet)), S_OK);
  EXPECT_EQ(fromDog, fromPet);
  fromDog->Release();
  fromPet->Release();

  void* none = &deaths;
  EXPECT_EQ(dog->QueryInterface(IMalloc::iid, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(dog->QueryInterface(IDog::iid, nullptr), E_POINTER);

  dog.Reset();
  animal.Reset();
  EXPECT_EQ(deaths, 0);
  pet.Reset();
  EXPECT_EQ(deaths, 1);
}

TEST(ComObject, CountsAcrossThreadsAndFreesOnce) {
  int deaths = 0;
  IPet* pet = new Dog(&deaths);
  // A new object starts with a count of zero. This makes the first reference, which keeps the
  // count above zero while the threads come and go, and which the final Release gives back.
  pet->AddRef();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([pet] {
      // Two references are taken and dropped per turn, 80,000 over the four threads. One lost
      // update would spoil the final count or free the Dog early.
      for (int i = 0; i < 10000; ++i) {
        ComPtr<IPet> held(pet);
        ComPtr<IPet> copy = held;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(pet->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

// The count goes 1 from Make, 2 after CopyTo, still 2 after Attach, 1 once a is cleared, still 1
// after Detach, and 0 at the last Release.
TEST(ComPtr, AttachDetachAndCopyToKeepTheCountRight) {
  int deaths = 0;
  ComPtr<IPet> a = Make<Dog>(&deaths);
  IPet* raw = nullptr;
  ASSERT_EQ(a.CopyTo(&raw), S_OK);
  ComPtr<IPet> b;
  b.Attach(raw);
  EXPECT_EQ(a, b);
  a = nullptr;
  IPet* detached = b.Detach();
  EXPECT_FALSE(b);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(detached->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

TEST(ComInit, CountsPerThreadAndRefusesAChangeOfModel) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  // Two Co calls and two Ole calls make four; the refused change of model is not counted.
  EXPECT_EQ(CoInitializeCount(), 4u);
  // A new thread starts at zero while this one holds four, and may pick the other model.
  // OleInitialize then fails there, as it needs an apartment thread.
  std::thread([] {
    EXPECT_EQ(CoInitializeCount(), 0u);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
  }).join();
  OleUninitialize();
  OleUninitialize();
  EXPECT_EQ(OleInitializeCount(), 0u);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeCount(), 0u);
  CoUninitialize();  // one too many is ignored
  // The multithreaded model, refused earlier, is accepted now: at zero the thread has forgotten
  // its model, and the surplus call did not push the count below zero.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(TaskMemory, OneHeapBehindBothEntries) {
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  IMalloc* again = nullptr;
  ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &again), S_OK);
  EXPECT_EQ(malloc, again);
  again->Release();
  EXPECT_EQ(CoGetMalloc(2, &again), E_INVALIDARG);
  EXPECT_EQ(again, nullptr);

  auto* block = static_cast<char*>(CoTaskMemAlloc(5));
  std::memcpy(block, "abcde", 5);
  EXPECT_EQ(malloc->GetSize(block), 5u);
  block = static_cast<char*>(malloc->Realloc(block, 100000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "abcde", 5), 0);
  EXPECT_EQ(malloc->GetSize(block), 100000u);
  malloc->Free(block);

  void* empty = malloc->Alloc(0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(malloc->GetSize(empty), 0u);
  EXPECT_EQ(CoTaskMemRealloc(empty, 0), nullptr);  // frees it
  EXPECT_EQ(malloc->GetSize(nullptr), SIZE_T(-1));
  // The largest SIZE_T: adding anything to it wraps round to a small number, so the request has to
  // fail rather than yield a tiny block.
  EXPECT_EQ(CoTaskMemAlloc(SIZE_T(-1)), nullptr);
  CoTaskMemFree(nullptr);
  malloc->Release();
}

TEST(ClassTable, CreatesRegisteredClassesOnly) {
  constexpr CLSID kDogClass = GUIDOf("{33333333-0000-0000-0000-000000000001}");
  constexpr CLSID kUnknownClass = GUIDOf("{33333333-0000-0000-0000-0000000000FF}");
  int deaths = 0;
  void* object = &deaths;
  EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);

  // The local pointer holds the new Dog during the query. On success the caller's reference keeps
  // it alive; on failure the Dog dies as the pointer leaves scope.
  ComPtr<IClassFactory> factory = MakeClassFactory([&deaths](REFIID riid, void** out) {
    ComPtr<IPet> dog = Make<Dog>(&deaths);
    return dog->QueryInterface(riid, out);
  });
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kDogClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  factory.Reset();  // the table holds it

  ComPtr<IDog> dog;
  ASSERT_EQ(CoCreateInstance(kDogClass, nullptr, CLSCTX_ALL, IID_PPV_ARGS(dog.ReleaseAndGetAddressOf())), S_OK);
  EXPECT_EQ(dog->Barks(), 2);
  ComPtr<IMalloc> notADog;
  EXPECT_EQ(CoCreateInstance(kDogClass, nullptr, CLSCTX_ALL, IID_PPV_ARGS(notADog.ReleaseAndGetAddressOf())),
            E_NOINTERFACE);
  EXPECT_FALSE(notADog);
  // Refused before a Dog is made, or the count of deaths at the end would be three.
  EXPECT_EQ(CoCreateInstance(kDogClass, dog.Get(), CLSCTX_ALL, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  // The class was registered for in-process use, and the requested context has to overlap that:
  // CLSCTX_ALL does, a local server does not.
  EXPECT_EQ(CoCreateInstance(kDogClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  EXPECT_EQ(CoCreateInstance(kDogClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  dog.Reset();
  EXPECT_EQ(deaths, 2);  // the refused IMalloc request freed its dog at once
}

}  // namespace
}  // namespace win
