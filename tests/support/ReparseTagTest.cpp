#include <gtest/gtest.h>

#include <cstdint>

#include "support/qvReparseTag.h"

namespace {

// The tags of Windows' own reparse points, as ntifs.h defines them.
TEST(IsLinkReparseTag, OnlyTagsThatNameAnotherPlaceAreLinks) {
  struct Case {
    const char* name;
    uint32_t tag;
    bool link;
  };
  const Case cases[] = {
      {"symbolic link", 0xA000000Cu, true},
      {"mount point or junction", 0xA0000003u, true},
      {"WSL symbolic link", 0xA000001Du, true},
      {"a third party's name surrogate", 0x20001234u, true},
      {"cloud placeholder (OneDrive)", 0x9000001Au, false},
      {"cloud placeholder of a provider (CLOUD_3)", 0x9000301Au, false},
      {"deduplicated file", 0x80000013u, false},
      {"compressed file (WOF)", 0x80000017u, false},
      {"hierarchical storage (HSM)", 0xC0000004u, false},
      {"app execution alias", 0x8000001Bu, false},
      {"WSL socket", 0x80000023u, false},
      {"an unknown Microsoft tag", 0x80000099u, false},
      {"no tag", 0u, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLinkReparseTag(c.tag), c.link) << c.name;
}

}  // namespace
