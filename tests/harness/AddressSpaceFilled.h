#pragma once
// Every free piece of a 32-bit process's address space reserved, so that no
// thread stack fits there any more, as on a PC whose program has used up its
// memory; all of it free again when this goes. Header only: the platform
// tests use it on their own process, the job tests on Tarvel's.
#include <windows.h>

#include <vector>

class AddressSpaceFilled {
 public:
  explicit AddressSpaceFilled(HANDLE process) : process_(process) {
    blocks_.reserve(1 << 16);  // the list needs no memory of its own meanwhile
    for (SIZE_T size = SIZE_T(1) << 30; size >= 64 * 1024; size /= 2) {
      while (blocks_.size() < blocks_.capacity()) {
        void* block = VirtualAllocEx(process_, nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (!block) break;
        blocks_.push_back(block);
      }
    }
  }
  ~AddressSpaceFilled() {
    for (void* block : blocks_) VirtualFreeEx(process_, block, 0, MEM_RELEASE);
  }
  AddressSpaceFilled(const AddressSpaceFilled&) = delete;
  AddressSpaceFilled& operator=(const AddressSpaceFilled&) = delete;

  bool filled() const { return !blocks_.empty(); }

 private:
  HANDLE process_;  // not owned
  std::vector<void*> blocks_;
};
