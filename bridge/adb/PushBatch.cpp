#include "bridge/adb/PushBatch.h"

#include <algorithm>

namespace {

// Lines longer than this are cut: two local paths and adb's words fit.
constexpr size_t kLongestLine = 70000;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// adb's own lines that say something went wrong; its warnings do not.
bool IsErrorLine(std::wstring_view line) {
  if (StartsWith(line, L"error:")) return true;
  for (std::wstring_view prefix : {std::wstring_view(L"adb: "), std::wstring_view(L"adb.exe: ")}) {
    if (StartsWith(line, prefix)) return !StartsWith(line.substr(prefix.size()), L"warning:");
  }
  return false;
}

// "K files pushed..." (also "1 file pushed"), the run's closing line, begins with its count.
bool IsTotalLine(std::wstring_view line) {
  size_t digits = 0;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  if (digits == 0) return false;
  const std::wstring_view rest = line.substr(digits);
  return StartsWith(rest, L" file pushed") || StartsWith(rest, L" files pushed");
}

// "[ NN%] " (or "[   ?] "): the percent, -1 when the line is no progress line.
int ProgressPercent(std::wstring_view line) {
  if (line.size() < 7 || line[0] != L'[' || line[5] != L']' || line[6] != L' ') return -1;
  int value = 0;
  for (size_t i = 1; i < 5; ++i) {
    if (IsDigit(line[i])) value = value * 10 + (line[i] - L'0');
  }
  return std::min(value, 100);
}

// Cuts output into lines as its pieces arrive (a CR or LF ends one), each
// line cut at kLongestLine; partial keeps the start of a line whose end has not come yet.
template <typename OnLine>
void CutLines(std::wstring& partial, std::wstring_view piece, OnLine&& line) {
  size_t start = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != L'\r' && piece[i] != L'\n') continue;
    const std::wstring_view part = piece.substr(start, i - start);
    if (partial.empty()) {
      line(part.substr(0, kLongestLine));
    } else {
      partial.append(part.substr(0, kLongestLine - std::min(kLongestLine, partial.size())));
      line(std::wstring_view(partial));
      partial.clear();
    }
    start = i + 1;
  }
  if (start < piece.size()) {
    partial.append(piece.substr(start).substr(0, kLongestLine - std::min(kLongestLine, partial.size())));
  }
}

// The output has ended: its last line is read even without a line end.
template <typename OnLine>
void EndLines(std::wstring& partial, OnLine&& line) {
  if (partial.empty()) return;
  const std::wstring last = std::move(partial);
  partial.clear();
  line(std::wstring_view(last));
}

}  // namespace

PushBatchReader::PushBatchReader(const std::vector<PushBatchFile>& files) : files_(files), seen_(files.size()) {
  for (size_t i = 0; i < files.size(); ++i) {
    byLocal_.emplace(files[i].local, i);
    byRemote_.emplace(files[i].remote, i);
  }
}

bool PushBatchReader::Feed(std::wstring_view piece) {
  const size_t before = current_;
  const int percentBefore = percent_;
  CutLines(partial_, piece, [this](std::wstring_view line) { Line(line); });
  return current_ != before || percent_ != percentBefore;
}

void PushBatchReader::End() {
  EndLines(partial_, [this](std::wstring_view line) { Line(line); });
}

void PushBatchReader::MoveTo(size_t index, int percent) {
  if (index > current_) {
    current_ = index;
    percent_ = percent;
  } else if (index == current_ && percent > percent_) {
    percent_ = percent;
  }
}

void PushBatchReader::Line(std::wstring_view line) {
  if (line.empty()) return;
  if (IsErrorLine(line)) {
    bool named = false;
    for (size_t i = 0; i < files_.size(); ++i) {
      // A path inside adb's quotes; a name holding a quote may make a line
      // seem to name another file too, which only costs that file a push of its own.
      for (const std::wstring* path : {&files_[i].local, &files_[i].remote}) {
        const std::wstring quoted = L"'" + *path + L"'";
        if (line.find(quoted) != std::wstring_view::npos) {
          seen_[i].namedByError = true;
          named = true;
        }
      }
    }
    if (!named) strayError_ = true;
    return;
  }
  const int percent = ProgressPercent(line);
  if (percent >= 0) {
    std::wstring_view remote = line.substr(7);
    auto found = byRemote_.find(std::wstring(remote));
    // Several files' form: "REMOTE: NN%"; an empty file: "REMOTE: 0/?".
    const size_t colon = remote.rfind(L": ");
    if (found == byRemote_.end() && colon != std::wstring_view::npos) {
      found = byRemote_.find(std::wstring(remote.substr(0, colon)));
    }
    if (found != byRemote_.end()) MoveTo(found->second, percent);
    onTheWay_ = found != byRemote_.end() ? found->second : kElsewhere;
    return;
  }
  if (IsTotalLine(line)) {
    total_ = true;
    return;
  }
  // "LOCAL: 1 file pushed..." or "LOCAL: 0 files pushed..."; a Windows name
  // holds no ':' and a drive's is followed by '\', so the first ": " ends LOCAL.
  const size_t colon = line.find(L": ");
  if (colon == std::wstring_view::npos) return;
  const auto found = byLocal_.find(std::wstring(line.substr(0, colon)));
  if (found == byLocal_.end()) return;
  const std::wstring_view rest = line.substr(colon + 2);
  Seen& seen = seen_[found->second];
  // 1.0.40 names the device file before the file's line: a name it read
  // otherwise than we did (a blank after a folder that is not ASCII, say)
  // put the file elsewhere, whatever its line says.
  const size_t onTheWay = onTheWay_;
  onTheWay_ = kNoneNamed;
  if (onTheWay != kNoneNamed && onTheWay != found->second) {
    seen.namedByError = true;
  } else if (StartsWith(rest, L"1 file pushed.") && (rest.size() == 14 || rest[14] == L' ')) {
    seen.pushed = true;
    // Printed after the device's answer; only sure when adb named the device file on the way.
    seen.answered = onTheWay == found->second;
  } else if (StartsWith(rest, L"1 file pushed, ")) {
    seen.pushed = true;
  }
  MoveTo(found->second + 1, 0);
}

bool PushBatchReader::Arrived(size_t i) const {
  const Seen& seen = seen_[i];
  return seen.pushed && !seen.namedByError && (seen.answered || (total_ && !strayError_));
}

std::vector<bool> PushBatchArrived(const std::wstring& output, const std::vector<PushBatchFile>& files) {
  PushBatchReader reader(files);
  reader.Feed(output);
  reader.End();
  std::vector<bool> arrived(files.size());
  for (size_t i = 0; i < files.size(); ++i) arrived[i] = reader.Arrived(i);
  return arrived;
}

PushTreeReader::PushTreeReader(const std::vector<PushTreeSource>& sources)
    : sources_(sources), counted_(sources.size(), -1) {
  for (size_t s = 0; s < sources.size(); ++s) {
    firstOf_.push_back(seenFile_.size());
    for (size_t f = 0; f < sources[s].remotes.size(); ++f)
      byRemote_.emplace(sources[s].remotes[f], std::make_pair(s, f));
    seenFile_.resize(seenFile_.size() + sources[s].remotes.size());
  }
}

bool PushTreeReader::Feed(std::wstring_view piece) {
  const size_t before = named_;
  const int percentBefore = percent_;
  CutLines(partial_, piece, [this](std::wstring_view line) { Line(line); });
  return named_ != before || percent_ != percentBefore;
}

void PushTreeReader::End() {
  EndLines(partial_, [this](std::wstring_view line) { Line(line); });
}

void PushTreeReader::Line(std::wstring_view line) {
  if (line.empty()) return;
  if (IsErrorLine(line)) {
    anyError_ = true;
    return;
  }
  if (ProgressPercent(line) >= 0) {
    // "[ NN%] REMOTE: NN%" (the bracket is the whole run's), "REMOTE: N/?" for an empty file.
    std::wstring_view remote = line.substr(7);
    int percent = 0;
    const size_t colon = remote.rfind(L": ");
    if (colon != std::wstring_view::npos) {
      const std::wstring_view rest = remote.substr(colon + 2);
      if (!rest.empty() && rest.back() == L'%') {
        for (wchar_t c : rest.substr(0, rest.size() - 1))
          percent = IsDigit(c) ? std::min(100, percent * 10 + (c - L'0')) : percent;
      }
      remote = remote.substr(0, colon);
    }
    const auto found = byRemote_.find(std::wstring(remote));
    if (found == byRemote_.end()) return;
    const auto [s, f] = found->second;
    const size_t flat = firstOf_[s] + f;
    if (!seenFile_[flat]) {
      seenFile_[flat] = true;
      ++named_;
      onSource_ = s;
      onFile_ = f;
      percent_ = percent;
    } else if (s == onSource_ && f == onFile_ && percent > percent_) {
      percent_ = percent;
    }
    return;
  }
  // "D\: N files pushed..." (also "1 file pushed"): the folder's closing line.
  for (size_t s = 0; s < sources_.size(); ++s) {
    const std::wstring head = sources_[s].local + L"\\: ";
    if (!StartsWith(line, head)) continue;
    std::wstring_view rest = line.substr(head.size());
    long long count = 0;
    size_t digits = 0;
    while (digits < rest.size() && digits < 12 && IsDigit(rest[digits])) count = count * 10 + (rest[digits++] - L'0');
    rest = rest.substr(digits);
    if (digits > 0 && (StartsWith(rest, L" file pushed") || StartsWith(rest, L" files pushed"))) counted_[s] = count;
    return;
  }
}

bool PushTreeReader::Arrived(size_t s, bool exitedWell) const {
  return exitedWell && !anyError_ && counted_[s] >= 0 && static_cast<size_t>(counted_[s]) == sources_[s].remotes.size();
}
