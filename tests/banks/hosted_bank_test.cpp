/*
 * Runs hosted bank downloads against a local HTTPS server: fetch a zip, compare its digest with
 * the pin, unpack it and leave it in a cache folder named after the pin. The fixture shares one
 * server among its tests but gives each test its own cache and settings, so a cached entry never
 * carries over. A typical test calls serve() to publish bytes and get their pin, then fetch(),
 * then looks at folder_, error_ and what is left in the cache. A pin that already has a folder in
 * the cache is answered from there, so tests that need a real download must start without one.
 */
#include "banks/hosted_bank.h"

#include "bank_fixture.h"
#include "test_https_server.h"
#include "test_zip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ostra {
namespace {

namespace fs = std::filesystem;
using testkit::storedZip;
using testkit::ZipEntry;

// The UTF-8 bytes of the single ellipsis character, which the digest mismatch message puts after
// the first 16 digits.
const std::string kEllipsis = "\xE2\x80\xA6";

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, and a plain char can be negative,
  // hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A whole bank as zip entries below `prefix`.
std::vector<ZipEntry> bankEntries(const std::string& prefix) {
  // The same bytes go into the asset table entry and the a.wav file, so the manifest and the file
  // agree.
  std::string wav = testkit::rampWav(100);
  return {
      {prefix + "bank.json", testkit::manifest(R"("assetTable":[)" + testkit::assetEntry("a", "a.wav", wav) +
                                                R"(],"instruments":[{"id":"keys","document":"keys.json"}])")},
      {prefix + "a.wav", wav},
      {prefix + "keys.json", testkit::instrumentDocument(R"([{"id":"z","assetId":"a"}])")},
  };
}

class HostedBank : public testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testkit::TestHttpsServer>();
    // A failed start is only recorded here. SetUp asserts on it, so each test then fails with the
    // reason instead of using a server that is not running.
    if (!server_->start(startError_)) return;
  }
  // Stops the server when the suite ends instead of leaving it to the destruction of statics at
  // exit.
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(startError_.empty()) << startError_;
    settings_.cacheRoot = cache_.path();
    settings_.caFile = server_->caFile();
  }

  // Serves `bytes` under a fresh name; returns the URL and sets the pin to their digest.
  std::string serve(const std::string& bytes, std::string& pin) {
    // The counter is static like the server, so names stay unique across tests: f1.zip, f2.zip and
    // so on.
    std::string name = "f" + std::to_string(++served_) + ".zip";
    server_->root().write(name, bytes);
    pin = testkit::sha(bytes);
    return server_->url(name);
  }

  bool fetch(const std::string& url, const std::string& pin) {
    return fetchHostedBank(settings_, url, pin, folder_, error_);
  }

  // Names in the cache other than completed entries.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Goes by ".staging-" in the file name, so a stray file or folder a test planted under a pin
    // is not reported.
    for (const auto& e : fs::directory_iterator(cache_.path()))
      if (e.path().filename().string().find(".staging-") != std::string::npos) names.push_back(e.path().string());
    return names;
  }

  static std::unique_ptr<testkit::TestHttpsServer> server_;
  static std::string startError_;
  static int served_;
  testkit::TempFolder cache_;
  HostedBankSettings settings_;
  // The results start out as "stale" so that a test notices when a fetch fails to overwrite them.
  std::string folder_ = "stale", error_ = "stale";
};

std::unique_ptr<testkit::TestHttpsServer> HostedBank::server_;
std::string HostedBank::startError_;
int HostedBank::served_ = 0;

TEST_F(HostedBank, DownloadsVerifiesUnpacksAndLoads) {
  std::string pin;
  std::string url = serve(storedZip(bankEntries("")), pin);
  ASSERT_TRUE(fetch(url, pin)) << error_;
  EXPECT_EQ(error_, "");
  // The entry is named by the pin alone; the url plays no part in it.
  EXPECT_EQ(folder_, cache_ / pin);
  RuntimeBankLoad load = loadRuntimeBank(folder_, 0, "");
  EXPECT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
  // One sample for each frame of rampWav(100).
  EXPECT_EQ(load.bank.samples.size(), 100u);
  EXPECT_TRUE(leftovers().empty());

  // The entry now answers without the network, whatever the url.
  for (const char* other : {"http://127.0.0.1:1/none.zip", "not a url at all", ""}) {
    // None of these urls could be downloaded, and an empty cache would have them refused, so
    // success shows that the cache is consulted before the url is even parsed.
    ASSERT_TRUE(fetch(other, pin)) << other << ": " << error_;
    EXPECT_EQ(folder_, cache_ / pin);
  }
}

TEST_F(HostedBank, FindsTheBankRoot) {
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    // Whether the fetched folder loads as a bank. The fetch itself succeeds in each case.
    bool loads;
  } kCases[] = {
      {"bank.json at the top", bankEntries(""), true},
      {"one folder beside files and dot-names",
       [] {
         // The bank sits one folder down. The plain file, the dot-name folder and __MACOSX beside
         // it must not count as rivals, or the root would be ambiguous.
         auto e = bankEntries("Demo Bank/");
         e.push_back({"README.txt", "hello"});
         e.push_back({".hidden/x", "x"});
         e.push_back({"__MACOSX/Demo Bank/._bank.json", "junk"});
         return e;
       }(),
       true},
      {"two folders are moved as a whole",
       [] {
         // With two ordinary folders neither is chosen, so bank.json stays in one/ and the
         // returned folder has none at its top.
         auto e = bankEntries("one/");
         e.push_back({"two/x", "x"});
         return e;
       }(),
       false},
      {"upper-case scheme", bankEntries(""), true},
  };
  for (const Case& c : kCases) {
    std::string pin;
    std::string url = serve(storedZip(c.entries), pin);
    if (std::string(c.name) == "upper-case scheme") url.replace(0, 5, "HTTPS");
    ASSERT_TRUE(fetch(url, pin)) << c.name << ": " << error_;
    EXPECT_EQ(loadRuntimeBank(folder_, 0, "").outcome == RUNTIME_BANK_OK, c.loads) << c.name;
    EXPECT_TRUE(leftovers().empty()) << c.name;
  }
}

TEST_F(HostedBank, Failures) {
  std::string goodPin;
  std::string good = serve(storedZip(bankEntries("")), goodPin);
  // The serve() calls in the table set this as a side effect. Braced initialisers run left to
  // right, so the pin copied right after such a call belongs to the bytes it just served.
  std::string pin;
  struct Case {
    const char* name;
    std::string url;
    std::string pin;
    std::string error;
  } kCases[] = {
      {"pin of 63", good, goodPin.substr(1), "a hosted bank must pin a 64-hex sha256"},
      {"pin of 65", good, goodPin + "0", "a hosted bank must pin a 64-hex sha256"},
      {"pin with a slash", good, "../" + goodPin.substr(3), "a hosted bank must pin a 64-hex sha256"},
      {"pin with a dot", good, "." + goodPin.substr(1), "a hosted bank must pin a 64-hex sha256"},
      {"not a url", "no scheme here", goodPin, "hosted bank url is not a valid URL"},
      {"plain http", "http" + good.substr(5), goodPin, "hosted banks must be served over https"},
      {"404", server_->url("missing.zip"), goodPin, "HTTP 404"},
      {"upper-case pin never matches", good, upper(goodPin),
       "downloaded bytes hash to " + goodPin.substr(0, 16) + kEllipsis + " which does not match the pinned sha256"},
      {"dot-dot entry",
       [&] { return serve(storedZip({{"bank.json", "{}"}, {"../evil.txt", "x"}}), pin); }(), pin,
       "the downloaded archive is not a readable zip"},
      {"symlink entry",
       [&] { return serve(storedZip({{"bank.json", "{}"}, {"link", "/etc/passwd", testkit::kZipSymlink}}), pin); }(), pin,
       "the downloaded archive is not a readable zip"},
      {"not a zip", [&] { return serve("plain bytes, not an archive", pin); }(), pin,
       "the downloaded archive is not a readable zip"},
      {"empty body", [&] { return serve("", pin); }(), pin, "download failed"},
  };
  for (const Case& c : kCases) {
    // Resets both results, so a value left by the previous case cannot pass for this one's.
    folder_ = error_ = "stale";
    EXPECT_FALSE(fetch(c.url, c.pin)) << c.name;
    EXPECT_EQ(error_, c.error) << c.name;
    EXPECT_EQ(folder_, "") << c.name;
    // The empty cache also keeps the cases independent: no earlier one can answer a later one with
    // the same pin.
    EXPECT_TRUE(fs::is_empty(cache_.path())) << c.name << ": no entry and no staging folder";
  }
  // An entry that climbed out of the cache would land beside it, where the check in the loop does
  // not look.
  EXPECT_FALSE(fs::exists(fs::path(cache_.path()).parent_path() / "evil.txt"));
}

TEST_F(HostedBank, TransferFailuresCarryTheTransferError) {
  std::string pin;
  std::string url = serve(storedZip(bankEntries("")), pin);
  std::string path = url.substr(url.rfind('/') + 1);
  struct Case {
    const char* name;
    std::string url;
    bool trusted;
  } kCases[] = {
      {"redirect to http", server_->url("redirect/http/" + path), true},
      {"certificate not trusted", url, false},
  };
  for (const Case& c : kCases) {
    // Without the test server's certificate file its certificate has no trusted issuer. The
    // setting stays cleared after this case, so the case has to come last.
    if (!c.trusted) settings_.caFile.clear();
    EXPECT_FALSE(fetch(c.url, pin)) << c.name;
    // Unlike in Failures, only the presence of a message is checked, not its wording.
    EXPECT_FALSE(error_.empty()) << c.name;
    EXPECT_TRUE(fs::is_empty(cache_.path())) << c.name;
  }
  settings_.caFile = server_->caFile();
  // Both earlier fetches left the cache empty, so this one really follows the redirect.
  ASSERT_TRUE(fetch(server_->url("redirect/https/" + path), pin)) << "a redirect to https is followed: " << error_;
}

TEST_F(HostedBank, ArchiveSizeCap) {
  std::string pin;
  std::string zip = storedZip(bankEntries(""));
  std::string url = serve(zip, pin);
  // The cap is inclusive: one byte less than the archive fails, its exact size passes. The failing
  // fetch must come first, since a finished entry would answer the second without a download.
  settings_.maxArchiveBytes = zip.size() - 1;
  EXPECT_FALSE(fetch(url, pin));
  EXPECT_EQ(error_, "the download is larger than " + std::to_string(zip.size() - 1) + " bytes");
  settings_.maxArchiveBytes = zip.size();
  EXPECT_TRUE(fetch(url, pin)) << error_;
}

TEST_F(HostedBank, ReplacesAFileAtTheEntryButNeverAFolder) {
  std::string pin;
  std::string url = serve(storedZip(bankEntries("")), pin);
  cache_.write(pin, "a stray file");
  ASSERT_TRUE(fetch(url, pin)) << error_;
  EXPECT_TRUE(fs::is_regular_file(cache_ / (pin + "/bank.json")));

  std::string otherPin;
  // The "x/" prefix changes the archive and with it the pin. Otherwise the entry made above would
  // already stand in the way.
  std::string other = serve(storedZip(bankEntries("x/")), otherPin);
  cache_.write(otherPin + "/bank.json", "kept");
  ASSERT_TRUE(fetch(other, otherPin));
  // A folder at the entry path counts as a finished entry, so the fetch succeeds and the planted
  // text stays.
  EXPECT_EQ(testkit::readFile(cache_ / (otherPin + "/bank.json")), "kept");
}

TEST(HostedBankCache, LivesUnderTheUserDataFolder) {
  testkit::TempFolder data;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  std::string root = hostedBankCacheRoot();
  EXPECT_EQ(root, data / "Ostra/banks");
  EXPECT_TRUE(fs::is_directory(root));
  // A regular file named Ostra makes it impossible to create the folder, and the root comes back
  // empty.
  data.write("blocked/Ostra", "a file where the folder should be");
  setenv("XDG_DATA_HOME", (data / "blocked").c_str(), 1);
  EXPECT_EQ(hostedBankCacheRoot(), "");
  std::string folder, error;
  // This overload takes no settings and uses the default cache root. The pin is well formed, so
  // the error comes from the cache folder and not from the pin check.
  EXPECT_FALSE(fetchHostedBank("https://127.0.0.1:1/x.zip", std::string(64, 'a'), folder, error));
  EXPECT_EQ(error, "cannot create the bank cache directory");
  // Tells an unset variable from an empty one. The test uses only EXPECT before this point, since
  // a failing ASSERT would return and leave the changed environment to later tests.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace ostra
