/*
 * Hashes and reads bank files and decides whether a path stays in its bank. Containment has two
 * separate checks: pathIsContained looks only at the text, while resolveInsideBank follows links
 * on disk and so needs the file to exist. The second does not call the first.
 */
#include "banks/bank_files.h"

#include "platform/sha256.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>

namespace ostra {

std::string sha256Hex(const void* bytes, size_t length) {
  Sha256Digest digest;
  if (!sha256(bytes, length, digest)) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * kSha256Bytes);
  for (uint8_t b : digest.bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

FileRead readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Non-blocking so that opening a FIFO never waits for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileRead::Unreadable;
  struct stat info {};
  FileRead result = FileRead::Ok;
  // Asked of the open descriptor and not of the path, so type and size belong to the very file
  // that is read below.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    result = FileRead::Unreadable;
  } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    result = FileRead::TooLarge;
  } else {
    try {
      bytes.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      result = FileRead::TooLarge;
    }
  }
  size_t done = 0;
  while (result == FileRead::Ok && done < bytes.size()) {
    // read may deliver less than asked, so the loop continues from `done`. Bytes added to the file
    // after fstat are not read.
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) result = FileRead::Unreadable; // shorter than its size: the file changed under us
    else done += static_cast<size_t>(n);
  }
  close(fd);
  if (result != FileRead::Ok) {
    bytes.clear();
    bytes.shrink_to_fit();
  }
  return result;
}

std::string joinPath(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  if (relative[0] == '/' || folder.empty()) return relative;
  if (folder.back() == '/') return folder + relative;
  return folder + "/" + relative;
}

// Whole segments are compared: "a/../b" is refused, "a..b/c" passes, and "a/" passes because its
// last segment is empty.
bool pathIsContained(const std::string& relative) {
  if (relative.empty() || relative[0] == '/' || relative.find('\\') != std::string::npos) return false;
  size_t begin = 0;
  for (;;) {
    size_t slash = relative.find('/', begin);
    size_t stop = slash == std::string::npos ? relative.size() : slash;
    if (relative.compare(begin, stop - begin, "..") == 0) return false;
    if (slash == std::string::npos) return true;
    begin = slash + 1;
  }
}

BankPath resolveInsideBank(const std::string& folder, const std::string& relative, std::string& resolved) {
  namespace fs = std::filesystem;
  resolved.clear();
  std::error_code ec;
  // An empty folder means the current directory, matching joinPath, which then returns `relative`
  // alone.
  fs::path root = fs::canonical(folder.empty() ? std::string(".") : folder, ec);
  if (ec) return BankPath::Missing;
  fs::path target = fs::canonical(joinPath(folder, relative), ec);
  if (ec) return BankPath::Missing;
  // Whole components: "/bank" must not admit "/bank-other/file".
  auto r = root.begin(), t = target.begin();
  // Reaching the end of root means that every component matched, so the folder itself also counts
  // as Inside.
  for (; r != root.end(); ++r, ++t)
    if (t == target.end() || *r != *t) return BankPath::Escapes;
  resolved = target.string();
  return BankPath::Inside;
}

} // namespace ostra
