// Small sample banks written into a temporary folder by the tests themselves.
#pragma once

#include "banks/bank_loader.h"

#include "temp_folder.h"
#include "wav_fixture.h"

#include <initializer_list>
#include <string>

namespace ostra::testkit {

std::string sha(const std::string& bytes);

// An "assetTable" entry for a file, with its true size and digest.
std::string assetEntry(const std::string& id, const std::string& path, const std::string& bytes);

// A JSON array of the given values, in order.
std::string jsonArray(std::initializer_list<std::string> items);

// A manifest in the bank format around the given members (a JSON member list without braces).
std::string manifest(const std::string& members);

// An instrument document holding `zones` (a JSON array).
std::string instrumentDocument(const std::string& zones);

// The bank most tests start from, id "demo":
// - assets "a" (samples/a.wav, 600 frames at 44100 Hz) and "b" (samples/b.wav, 400 frames at 48000 Hz);
// - instruments "keys" (keys.json) and "pads" ("Pads", no document), kit "drums" (drums.json);
// - presets "p1" (two numbers and a string) and "p2" (strings only, dropped);
// - keys.json with one zone "z1" on asset "a" plus `zones` appended, drums.json one zone on "b".
struct StandardBank {
  TempFolder dir;
  std::string a = rampWav(600, 44100);
  std::string b = rampWav(400);
  explicit StandardBank(const std::string& extraZones = "");
  void writeManifest(const std::string& assetTable, const std::string& rest) const;
  RuntimeBankLoad load(const std::string& instrument = "", uint64_t capacity = 0) const {
    return loadRuntimeBank(dir.path(), capacity, instrument);
  }
  std::string standardAssets() const;
  static const char* standardLists();
};

} // namespace ostra::testkit
