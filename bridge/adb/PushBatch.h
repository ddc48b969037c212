#pragma once
// One run of "adb push L1 L2 ... FOLDER/" read line by line: which file adb is
// on while it runs (for the status text and the bar), and at its end which
// files arrived. adb's words are read in both forms: 1.0.40's
// "L: 1 file pushed. R (N bytes in T)" after the device's answer for that
// file, and later clients' "L: 1 file pushed, 0 skipped. ...", which some
// print before the device has answered (they read the answers at the end of
// the run and name every refused file in an error line then).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One file of a run: the local path exactly as adb got it, and the device
// file it goes to (the folder target plus the local file's name).
struct PushBatchFile {
  std::wstring local;
  std::wstring remote;
};

class PushBatchReader {
 public:
  explicit PushBatchReader(const std::vector<PushBatchFile>& files);

  // A piece of output as it arrives; true when the file adb is on, or its
  // percent, moved on.
  bool Feed(std::wstring_view piece);
  // The output has ended: its last line is read even without a line end.
  void End();

  // The index of the file adb is on (files.size() once every file had its
  // line); never goes back.
  size_t current() const { return current_; }
  // adb's percent of the current file (1.0.40's "[ NN%] REMOTE" lines), 0..100.
  int percent() const { return percent_; }

  // So far: file i has its own success line and no error line names it
  // (what Arrived says once the run has ended, but for the closing total).
  bool Pushed(size_t i) const { return seen_[i].pushed && !seen_[i].namedByError; }

  // After the whole output: whether file i arrived. Only a file with its own
  // success line that no error line names; in a later client's form also
  // only when the run went through to its closing total, so every answer of
  // the device was read.
  bool Arrived(size_t i) const;

 private:
  void Line(std::wstring_view line);
  void MoveTo(size_t index, int percent);

  struct Seen {
    bool pushed = false;    // its own "1 file pushed" line
    bool answered = false;  // ... in 1.0.40's form, printed after the device's answer
    bool namedByError = false;
  };
  const std::vector<PushBatchFile>& files_;
  std::unordered_map<std::wstring, size_t> byLocal_;
  std::unordered_map<std::wstring, size_t> byRemote_;
  std::vector<Seen> seen_;
  std::wstring partial_;  // the start of a line whose end has not come yet
  // The file the last progress line named since the last file's line:
  // kNoneNamed, kElsewhere (a device path of no file of the run), or its index.
  static constexpr size_t kNoneNamed = static_cast<size_t>(-1);
  static constexpr size_t kElsewhere = static_cast<size_t>(-2);
  size_t onTheWay_ = kNoneNamed;
  bool total_ = false;       // the run's closing "K files pushed" line
  bool strayError_ = false;  // an error line that names none of the files
  size_t current_ = 0;
  int percent_ = 0;
};

// The whole output of one run judged at once: for each file whether it arrived.
std::vector<bool> PushBatchArrived(const std::wstring& output, const std::vector<PushBatchFile>& files);

// One run of "adb push D1 D2 ... FOLDER/" whose sources are local folders:
// each goes whole to FOLDER/ + its name. adb names no file's success in a
// folder's push, only its count in the folder's closing line
// ("D\: N files pushed." in 1.0.40, "D\: N files pushed, 0 skipped." later),
// and later clients count a file before the device has answered for it. So
// a folder counts as delivered only when the run ended well (exit code 0, no
// error line at all) and its closing line counts every file of it.
struct PushTreeSource {
  std::wstring local;                 // the folder exactly as adb got it, without a closing '\'
  std::vector<std::wstring> remotes;  // the device files its files go to, as adb names them
};

class PushTreeReader {
 public:
  explicit PushTreeReader(const std::vector<PushTreeSource>& sources);

  // A piece of output as it arrives; true when adb named another file (1.0.40's
  // "[ NN%] REMOTE: NN%" lines; later clients print none into a pipe) or its percent moved on.
  bool Feed(std::wstring_view piece);
  void End();

  // How many distinct files adb has named so far; never goes back.
  size_t named() const { return named_; }
  // The file adb named last (source, file), valid once named() > 0.
  size_t onSource() const { return onSource_; }
  size_t onFile() const { return onFile_; }
  int percent() const { return percent_; }

  // After the whole output and the exit code: whether every file of source s arrived.
  bool Arrived(size_t s, bool exitedWell) const;

 private:
  void Line(std::wstring_view line);

  const std::vector<PushTreeSource>& sources_;
  std::unordered_map<std::wstring, std::pair<size_t, size_t>> byRemote_;
  std::vector<bool> seenFile_;      // by the files' order in byRemote_'s values, flattened
  std::vector<size_t> firstOf_;     // each source's first index in seenFile_
  std::vector<long long> counted_;  // each source's closing count; -1 before it
  std::wstring partial_;
  bool anyError_ = false;
  size_t named_ = 0;
  size_t onSource_ = 0;
  size_t onFile_ = 0;
  int percent_ = 0;
};
