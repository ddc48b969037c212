#pragma once
// A 32-bit process's free address space reserved but for a few holes too
// small for a thread's stack, so that it can make no thread any more while
// its heap can still grow (under Wine a process with no room at all can spin
// in its message wait and never answer another process's VirtualFreeEx).
// All of it is free again when this goes. Header only: the platform tests
// use it on their own process, the job tests on Tarvel's.
#include <windows.h>

#include <vector>

class AddressSpaceFilled {
 public:
  explicit AddressSpaceFilled(HANDLE process) : process_(process) {
    blocks_.reserve(1 << 16);  // the list needs no memory of its own meanwhile
    // The holes, each walled off by a spacer so that no two of them meet.
    std::vector<void*> holes;
    for (int i = 0; i < kHoles; ++i) {
      char* hole = static_cast<char*>(Reserve(nullptr, kHoleSize));
      if (!hole) break;
      holes.push_back(hole);
      if (void* spacer = Reserve(hole + kHoleSize, kGranularity)) blocks_.push_back(spacer);
    }
    for (SIZE_T size = SIZE_T(1) << 30; size >= kGranularity; size /= 2) {
      while (blocks_.size() < blocks_.capacity()) {
        void* block = Reserve(nullptr, size);
        if (!block) break;
        blocks_.push_back(block);
      }
    }
    for (void* hole : holes) VirtualFreeEx(process_, hole, 0, MEM_RELEASE);
  }
  ~AddressSpaceFilled() {
    for (void* block : blocks_) VirtualFreeEx(process_, block, 0, MEM_RELEASE);
  }
  AddressSpaceFilled(const AddressSpaceFilled&) = delete;
  AddressSpaceFilled& operator=(const AddressSpaceFilled&) = delete;

  bool filled() const { return !blocks_.empty(); }

 private:
  static constexpr SIZE_T kGranularity = 64 * 1024;
  // Room for a heap to grow by one step (about 1 MB), none for a thread's
  // stack (the programs reserve 2 MB).
  static constexpr SIZE_T kHoleSize = 1536 * 1024;
  static constexpr int kHoles = 8;

  void* Reserve(void* at, SIZE_T size) { return VirtualAllocEx(process_, at, size, MEM_RESERVE, PAGE_NOACCESS); }

  HANDLE process_;  // not owned
  std::vector<void*> blocks_;
};
