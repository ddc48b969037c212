#pragma once
// Which reparse points are links. Only a tag that names another place (a
// name surrogate: symbolic links, junctions and mount points, WSL's links)
// makes its entry a link; every other reparse point (cloud placeholders such
// as OneDrive's, deduplicated and compressed files, ...) is the file or
// folder it looks like.
#include <cstdint>

// The name-surrogate bit of a reparse tag, as IsReparseTagNameSurrogate tests it.
constexpr uint32_t kNameSurrogateBit = 0x20000000u;

constexpr bool IsLinkReparseTag(uint32_t tag) { return (tag & kNameSurrogateBit) != 0; }
