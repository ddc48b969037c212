// Any bytes as an adb server's answer, read as they arrive: a whole answer
// is exactly its header and payload, every shorter start of it waits for
// more, and garbage stays garbage however much follows. The payload read as
// a device list yields only real ports.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/server/AdbHostProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  bool garbage = false;
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const HostAnswer answer = ParseHostAnswer(bytes.substr(0, n));
    if (garbage && answer.kind != HostAnswer::Kind::Garbage) std::abort();
    garbage = answer.kind == HostAnswer::Kind::Garbage;
    if (answer.kind == HostAnswer::Kind::Okay || answer.kind == HostAnswer::Kind::Fail) {
      char length[5];
      std::snprintf(length, sizeof length, "%04x", static_cast<unsigned>(answer.payload.size()));
      const std::string status = answer.kind == HostAnswer::Kind::Okay ? "OKAY" : "FAIL";
      // Upper-case hex digits are read too, so compare the length by value.
      if (bytes.compare(0, 4, status) != 0 ||
          std::strtoul(bytes.substr(4, 4).c_str(), nullptr, 16) != std::strtoul(length, nullptr, 16))
        std::abort();
      if (bytes.substr(8, n - 8) != answer.payload || n != 8 + answer.payload.size()) std::abort();
    }
  }
  for (const int port : ParseHostDevices(bytes).loopbackPorts) {
    if (port < 1 || port > 65535) std::abort();
  }
  ParseServerVersion(bytes);
  return 0;
}
