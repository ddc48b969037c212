/*
 * Frames requests for an adb server and turns its replies, and the output of "adb version", into
 * plain values, with no socket or process work of its own. ParseHostAnswer keeps no state, so it
 * can be called again on the whole buffer as it grows. The payload of an Okay answer is then the
 * input for the payload parsers, such as ParseHostDevices.
 */
#include "bridge/server/AdbHostProtocol.h"

#include <algorithm>
#include <cstdio>

#include "support/qvString.h"

namespace {

constexpr size_t kHeader = 4 + 4;  // status, length

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at the start of text, or -1.
int Hex4(const std::string& text, size_t at) {
  // Reads four characters without a bounds check, so callers first make sure they are there.
  // "001a" gives 1 * 16 + 10 = 26.
  int value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// A decimal number of 1 to 5 digits filling the text, or -1.
int Decimal(const std::string& text) {
  // Five digits are enough for any port and keep the value at 99999 or less, so it cannot
  // overflow; the port range itself is left to the caller.
  if (text.empty() || text.size() > 5) return -1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

std::string HostRequest(const std::string& service) {
  if (service.size() > 0xFFFF) return std::string();
  char length[5];
  std::snprintf(length, sizeof length, "%04x", static_cast<unsigned>(service.size()));
  return length + service;
}

HostAnswer ParseHostAnswer(const std::string& received) {
  HostAnswer answer;
  const std::string status = received.substr(0, 4);
  // Only as many characters as have arrived are compared, so an empty buffer or "OK" still counts
  // as a proper start, while "OX" is garbage at once.
  if (std::string("OKAY").compare(0, status.size(), status) != 0 &&
      std::string("FAIL").compare(0, status.size(), status) != 0) {
    answer.kind = HostAnswer::Kind::Garbage;
    return answer;
  }
  // Checks the length digits that have arrived so far, which also means that Hex4 below cannot
  // return -1 and become a huge size_t.
  for (size_t i = 4; i < std::min(received.size(), kHeader); ++i) {
    if (HexDigit(received[i]) < 0) {
      answer.kind = HostAnswer::Kind::Garbage;
      return answer;
    }
  }
  if (received.size() < kHeader) return answer;
  const size_t length = static_cast<size_t>(Hex4(received, 4));
  if (received.size() < kHeader + length) return answer;
  if (received.size() > kHeader + length) {
    answer.kind = HostAnswer::Kind::Garbage;
    return answer;
  }
  answer.kind = status == "OKAY" ? HostAnswer::Kind::Okay : HostAnswer::Kind::Fail;
  answer.payload = received.substr(kHeader);
  return answer;
}

int ParseServerVersion(const std::string& payload) {
  if (payload.size() != 4) return 0;
  return std::max(Hex4(payload, 0), 0);
}

int ParseClientVersion(const std::wstring& output) {
  const std::wstring prefix = L"Android Debug Bridge version 1.0.";
  for (const auto& line : SplitLines(output)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = WideToUtf8(line.substr(prefix.size()));
    const int version = Decimal(rest);
    // The first line with the prefix decides: if its rest is not a plain number, the result is 0
    // and later lines are not tried.
    return version > 0 ? version : 0;
  }
  return 0;
}

HostDevices ParseHostDevices(const std::string& payload) {
  HostDevices devices;
  size_t start = 0;
  while (start < payload.size()) {
    size_t end = payload.find('\n', start);
    if (end == std::string::npos) end = payload.size();
    std::string line = payload.substr(start, end - start);
    start = end + 1;
    // A carriage return left here would end up in the state, as in "device\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    const std::string serial = line.substr(0, tab);
    int port = -1;
    if (StartsWith(serial, "127.0.0.1:")) {
      port = Decimal(serial.substr(10));
    } else if (StartsWith(serial, "localhost:")) {
      port = Decimal(serial.substr(10));
    } else if (StartsWith(serial, "emulator-")) {
      const int console = Decimal(serial.substr(9));
      port = console < 0 ? -1 : console + 1;
    }
    if (port >= 1 && port <= 65535) {
      if (std::find(devices.loopbackPorts.begin(), devices.loopbackPorts.end(), port) == devices.loopbackPorts.end())
        devices.loopbackPorts.push_back(port);
      continue;
    }
    // Another host's "HOST:PORT", a wireless device found by mDNS, or a
    // malformed number: reached over the network, never USB.
    const bool network = serial.find(':') != std::string::npos || serial.find("._adb") != std::string::npos ||
                         StartsWith(serial, "emulator-");
    if (!network) devices.usbStates.push_back(line.substr(tab + 1));
  }
  return devices;
}
