/*
 * Keeps one record per library name in a list that exists only while something is loaded. Loading
 * either raises the count of a known record or adds a new one; freeing lowers it and drops the
 * record at zero.
 */
#include "shell/CountedLibraries.h"

#include <memory>
#include <vector>

#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/TextCase.h"

namespace shell {
using namespace win;

namespace {

// Created on first use, freed when it becomes empty.
std::unique_ptr<std::vector<TLibraryRecord>> LibraryList;

// The pointer leads straight into the vector, so it is good only until the next push_back or
// erase.
TLibraryRecord* Find(const std::string& name) {
  if (!LibraryList) return nullptr;
  for (TLibraryRecord& record : *LibraryList)
    if (lstrcmpiA(record.Name.c_str(), name.c_str()) == 0) return &record;
  return nullptr;
}

void FreeListWhenEmpty() {
  if (LibraryList && LibraryList->empty()) LibraryList.reset();
}

}  // namespace

HMODULE LoadLibraryCounted(const std::string& Name) {
  if (TLibraryRecord* record = Find(Name)) {
    ++record->Count;
    LoadLibraryA(record->Name.c_str());
    return record->Handle;
  }
  HMODULE handle = LoadLibraryA(Name.c_str());
  if (!handle) return nullptr;
  if (!LibraryList) LibraryList = std::make_unique<std::vector<TLibraryRecord>>();
  LibraryList->push_back({Name, 1, handle});
  return handle;
}

bool FreeLibraryCounted(const std::string& Name) {
  TLibraryRecord* record = Find(Name);
  if (!record) return false;
  FreeLibrary(record->Handle);
  // The handle goes back first, since erase destroys the record that holds it. Pointer subtraction
  // gives the index: the third record yields 2.
  if (--record->Count == 0) LibraryList->erase(LibraryList->begin() + (record - LibraryList->data()));
  FreeListWhenEmpty();
  return true;
}

void FreeAllLibraries() {
  if (!LibraryList) return;
  while (!LibraryList->empty()) {
    const TLibraryRecord& record = LibraryList->back();
    // A count of 3 needs three FreeLibrary calls.
    for (int i = 0; i < record.Count; ++i) FreeLibrary(record.Handle);
    LibraryList->pop_back();
  }
  LibraryList.reset();
}

const TLibraryRecord* FindLibraryRecord(const std::string& Name) { return Find(Name); }

}  // namespace shell
