/*
 * Fetches a zipped bank over https into a local cache whose folders are named by the sha256 of
 * their archive. fetchHostedBank returns a cached folder if there is one; otherwise it downloads
 * the archive, compares its hash with the pin, unpacks it into a staging folder and moves the
 * result to its final name. Staging is removed on failure and after the move, so the pin's own
 * name appears only once unpacking has succeeded. On failure the returned folder is empty and the
 * error text says why.
 */
#include "banks/hosted_bank.h"

#include "banks/bank_files.h"
#include "platform/data_folder.h"
#include "platform/https_download.h"
#include "platform/move_into_place.h"
#include "platform/zip_unpack.h"

#include <filesystem>
#include <random>

namespace ostra {
namespace {

namespace fs = std::filesystem;

const char kEllipsis[] = "\xE2\x80\xA6";

// Exactly 64 hex digits, which also rules out separators and dots before the pin is used as a
// folder name.
bool isPin(const std::string& pin) {
  if (pin.size() != 64) return false;
  for (char c : pin)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The error_code overload does not throw for a missing or unreadable path; such a path simply
// counts as no folder.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Best effort: a failure to delete is ignored.
void removeAll(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// The folder that holds bank.json: staging itself, or its only visible sub-folder.
std::string bankRoot(const std::string& staging) {
  std::error_code ec;
  if (fs::exists(fs::path(staging) / "bank.json", ec)) return staging;
  std::string only;
  int folders = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(staging, ec)) {
    std::string name = e.path().filename().string();
    // Plain files and dot-names are not counted, so a readme beside the bank's folder does not
    // hide it.
    if (name.empty() || name[0] == '.' || !e.is_directory(ec)) continue;
    ++folders;
    only = e.path().string();
  }
  // With no folder or several there is no clear choice, and staging itself is used.
  return folders == 1 ? only : staging;
}

// Makes it unlikely that two fetches of the same pin unpack into the same folder.
uint32_t stagingNumber() {
  std::random_device device;
  return std::uniform_int_distribution<uint32_t>(0, 999999)(device);
}

} // namespace

std::string hostedBankCacheRoot() {
  std::string data = userDataFolder();
  if (data.empty()) return {};
  std::string root = (fs::path(data) / "Ostra" / "banks").string();
  std::error_code ec;
  fs::create_directories(root, ec);
  // create_directories also returns false when the folder already exists, so the test is whether a
  // folder is there afterwards.
  return isFolder(root) ? root : std::string();
}

bool fetchHostedBank(const std::string& url, const std::string& pin, std::string& bankFolder, std::string& error) {
  return fetchHostedBank(HostedBankSettings{}, url, pin, bankFolder, error);
}

bool fetchHostedBank(const HostedBankSettings& settings, const std::string& url, const std::string& pin,
                     std::string& bankFolder, std::string& error) {
  bankFolder.clear();
  error.clear();
  auto fail = [&](const char* text) {
    error = text;
    return false;
  };
  // Only a checked pin ever becomes part of a path.
  if (!isPin(pin)) return fail("a hosted bank must pin a 64-hex sha256");
  std::string root = settings.cacheRoot.empty() ? hostedBankCacheRoot() : settings.cacheRoot;
  if (root.empty() || !isFolder(root)) return fail("cannot create the bank cache directory");
  const std::string entry = root + "/" + pin;
  // The cache is consulted before the url is parsed, so a cached bank needs no network.
  if (isFolder(entry)) {
    bankFolder = entry;
    return true;
  }

  std::string scheme;
  if (!parseUrlScheme(url, scheme)) return fail("hosted bank url is not a valid URL");
  if (scheme != "https") return fail("hosted banks must be served over https");
  HttpsRequest request;
  request.url = url;
  request.caFile = settings.caFile;
  // The download limit applies to the compressed archive; the unpacked size has its own limit
  // below.
  request.maxBodyBytes = settings.maxArchiveBytes;
  HttpsResponse response;
  if (!httpsGet(request, response)) {
    error = response.error.empty() ? "download failed" : response.error;
    return false;
  }
  if (response.status != 200) {
    error = "HTTP " + std::to_string(response.status);
    return false;
  }
  if (response.body.empty()) return fail("download failed");
  // Hashes the archive as received, so a mismatch is found before anything is written to disk.
  std::string digest = sha256Hex(response.body.data(), response.body.size());
  if (digest != pin) {
    error = "downloaded bytes hash to " + digest.substr(0, 16) + kEllipsis + " which does not match the pinned sha256";
    return false;
  }

  const std::string staging = entry + ".staging-" + std::to_string(stagingNumber());
  // Clears a leftover that drew the same number. Without this, create_directories would return
  // false for the existing folder and the fetch would fail.
  removeAll(staging);
  std::error_code ec;
  if (!fs::create_directories(staging, ec) || !isFolder(staging)) {
    removeAll(staging);
    return fail("cannot create the staging directory");
  }
  // Unpacked in-process straight from memory: no archive file, no external tool.
  UnpackLimits limits{settings.maxEntries, settings.maxUnpackedBytes};
  std::string detail;
  UnpackResult unpacked = unpackZip(response.body.data(), response.body.size(), staging, limits, detail);
  // Frees the archive as soon as its contents are on disk.
  std::vector<uint8_t>().swap(response.body);
  if (unpacked != UnpackResult::Ok) {
    removeAll(staging);
    return fail(unpacked == UnpackResult::Unreadable ? "the downloaded archive is not a readable zip"
                                                     : "cannot unpack the downloaded archive");
  }

  std::string from = bankRoot(staging);
  // Something that is not a folder may sit at the entry's name; a folder there
  // now was completed by a concurrent fetch of the same pin, and it wins.
  if (!isFolder(entry)) {
    std::error_code ignored;
    // Removes a single file or an empty folder; it does not descend into a folder that has
    // contents.
    fs::remove(entry, ignored);
  }
  MoveResult moved = moveIntoPlace(from, entry);
  // Also needed after a successful move: when the bank was a sub-folder, its outer folder is still
  // there.
  removeAll(staging);
  // An existing target is a success if it is a folder, because another fetch of the same pin has
  // put it there.
  if (moved == MoveResult::Failed || (moved == MoveResult::TargetExists && !isFolder(entry)))
    return fail("cannot move the unpacked bank into the cache");
  bankFolder = entry;
  return true;
}

} // namespace ostra
