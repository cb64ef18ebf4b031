/*
 * Unpacks a zip archive from memory with libarchive, one entry at a time. unpackZip opens the
 * target folder and loops over the headers; Unpacker checks each entry's name and type, then
 * creates a folder or streams a file's data. Paths are not handed to the system whole: names are
 * split into segments, and folders are opened one below the other from the root descriptor. The
 * first failure ends the loop with its reason in `detail`.
 */
#include "platform/zip_unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace ostra {
namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  // A copy would close the same descriptor a second time.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

struct ArchiveReader {
  archive* a = archive_read_new();
  ~ArchiveReader() {
    if (a) archive_read_free(a);
  }
};

// Splits an entry name into its segments; false for names that could leave the folder.
bool entrySegments(const char* name, std::vector<std::string>& segments) {
  segments.clear();
  // Runs before the name is walked, so the loop below has a terminated, non-empty text.
  if (!name || !*name || name[0] == '/') return false;
  std::string segment;
  for (const char* c = name;; ++c) {
    if (*c == '\\') return false;
    // The terminator is handled like a slash, so the last segment gets the same checks as the
    // others.
    if (*c == '/' || *c == '\0') {
      if (segment == "..") return false;
      // Empty and "." segments are dropped: "a//b/./c" gives a, b, c.
      if (!segment.empty() && segment != ".") segments.push_back(segment);
      segment.clear();
      if (*c == '\0') break;
    } else {
      segment += *c;
    }
  }
  // Success promises at least one segment; writeFile and entry rely on that when they take back()
  // and front().
  return !segments.empty();
}

// Opens (creating where missing) the folder of segments [0, count) below `root`,
// never following a link.
int openFolder(int root, const std::vector<std::string>& segments, size_t count) {
  // The walk closes each descriptor it leaves, so it starts from a duplicate and the caller's root
  // stays open. The caller owns the descriptor returned; -1 means failure.
  int fd = dup(root);
  for (size_t i = 0; i < count && fd >= 0; ++i) {
    // An existing name is accepted here, and the open below then decides whether it is a real
    // folder.
    if (mkdirat(fd, segments[i].c_str(), 0755) != 0 && errno != EEXIST) {
      close(fd);
      return -1;
    }
    // O_NOFOLLOW covers just the last part of a path, which is why each segment is opened on its
    // own.
    int next = openat(fd, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

// Borrows the archive, the root descriptor, the limits and the detail text from unpackZip, and
// closes or frees none of them.
struct Unpacker {
  archive* a;
  int root;
  const UnpackLimits& limits;
  std::string& detail;
  // Total over all entries so far, not for the current file.
  uint64_t written = 0;

  UnpackResult fail(UnpackResult result, const std::string& why) {
    detail = why;
    return result;
  }

  UnpackResult writeFile(const std::vector<std::string>& segments, const std::string& name) {
    // Creates the parent folders as needed, because an archive may list a file without listing its
    // folders.
    Fd folder(openFolder(root, segments, segments.size() - 1));
    if (folder.fd < 0) return fail(UnpackResult::CannotWrite, "cannot create the folder of " + name);
    Fd file(openat(folder.fd, segments.back().c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.fd < 0) {
      // An entry that names a path twice is refused rather than merged.
      if (errno == EEXIST) return fail(UnpackResult::Unreadable, "the archive holds " + name + " twice");
      return fail(UnpackResult::CannotWrite, "cannot create " + name);
    }
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int status = archive_read_data_block(a, &block, &size, &offset);
      // This marks the end of the entry's data, not of the archive.
      if (status == ARCHIVE_EOF) return UnpackResult::Ok;
      if (status < ARCHIVE_WARN) return fail(UnpackResult::Unreadable, archiveError(name));
      // Sizes are counted as written; the sizes an archive declares are not trusted.
      if (size > limits.maxTotalBytes - written)
        return fail(UnpackResult::Unreadable, "the archive unpacks to more than " +
                                                  std::to_string(limits.maxTotalBytes) + " bytes");
      // The check above keeps `written` at or below the limit, so its subtraction cannot wrap.
      // With a limit of 100 and 90 written, a block of 10 passes and one of 11 is refused.
      written += size;
      // Blocks carry their own offset, which may leave a gap after the previous one.
      if (offset < 0 || lseek(file.fd, offset, SEEK_SET) != offset)
        return fail(UnpackResult::CannotWrite, "cannot write " + name);
      const char* p = static_cast<const char*>(block);
      while (size > 0) {
        // A write may take fewer bytes than asked, so the loop goes on with the rest; an
        // interrupted call is simply repeated.
        ssize_t n = write(file.fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(UnpackResult::CannotWrite, "cannot write " + name);
        p += n;
        size -= static_cast<size_t>(n);
      }
    }
  }

  std::string archiveError(const std::string& name) const {
    const char* text = archive_error_string(a);
    return "cannot read " + name + " from the archive" + (text ? std::string(": ") + text : "");
  }

  UnpackResult entry(archive_entry* e) {
    const char* raw = archive_entry_pathname_utf8(e);
    // The UTF-8 form can be unavailable when the name does not convert; the name as libarchive
    // holds it is used then.
    if (!raw) raw = archive_entry_pathname(e);
    std::string name = raw ? raw : "";
    std::vector<std::string> segments;
    // Must come before the checks below, which need a first segment.
    if (!entrySegments(raw, segments))
      return fail(UnpackResult::Unreadable, "refused entry \"" + name + "\": its path leaves the folder");
    // Finder's resource-fork folder carries nothing a bank needs.
    if (segments.front() == "__MACOSX") return UnpackResult::Ok;
    // Tested ahead of the type, because a hard link is a property of an entry and has no file type
    // of its own.
    if (archive_entry_hardlink(e) || archive_entry_symlink(e))
      return fail(UnpackResult::Unreadable, "refused entry \"" + name + "\": links are not unpacked");
    switch (archive_entry_filetype(e)) {
    case AE_IFDIR: {
      // Opening with the full count creates the folder itself along with its parents. A folder
      // that is already there is no error.
      Fd folder(openFolder(root, segments, segments.size()));
      if (folder.fd < 0) return fail(UnpackResult::CannotWrite, "cannot create the folder " + name);
      return UnpackResult::Ok;
    }
    case AE_IFREG:
      return writeFile(segments, name);
    case AE_IFLNK:
      return fail(UnpackResult::Unreadable, "refused entry \"" + name + "\": links are not unpacked");
    default:
      return fail(UnpackResult::Unreadable, "refused entry \"" + name + "\": not a file or a folder");
    }
  }
};

} // namespace

UnpackResult unpackZip(const void* data, size_t size, const std::string& folder,
                       const UnpackLimits& limits, std::string& detail) {
  detail.clear();
  // Entries are resolved from this descriptor, so they land in the same folder even if its path is
  // renamed meanwhile.
  Fd root(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.fd < 0) {
    detail = "cannot open the folder " + folder;
    return UnpackResult::CannotWrite;
  }
  ArchiveReader reader;
  if (!reader.a) {
    detail = "the archive library cannot start";
    return UnpackResult::CannotWrite;
  }
  // No other format is enabled, so a different kind of archive is reported as unreadable.
  archive_read_support_format_zip(reader.a);
  if (!data || size == 0 || archive_read_open_memory(reader.a, data, size) != ARCHIVE_OK) {
    const char* text = archive_error_string(reader.a);
    detail = std::string("not a zip archive") + (text ? std::string(": ") + text : "");
    return UnpackResult::Unreadable;
  }
  Unpacker unpacker{reader.a, root.fd, limits, detail};
  for (uint32_t count = 0;; ++count) {
    archive_entry* e = nullptr;
    int status = archive_read_next_header(reader.a, &e);
    if (status == ARCHIVE_EOF) return UnpackResult::Ok;
    // libarchive's codes are negative and fall with severity, so a mere warning still lets the
    // entry through.
    if (status < ARCHIVE_WARN) {
      const char* text = archive_error_string(reader.a);
      detail = std::string("damaged archive") + (text ? std::string(": ") + text : "");
      return UnpackResult::Unreadable;
    }
    // Headers are counted before their content is looked at, skipped entries included. With a
    // limit of 2, the third header arrives with count 2 and is refused.
    if (count >= limits.maxEntries) {
      detail = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
      return UnpackResult::Unreadable;
    }
    // An entry may return without reading its data; the next header call skips what is left.
    UnpackResult result = unpacker.entry(e);
    if (result != UnpackResult::Ok) return result;
  }
}

} // namespace ostra
