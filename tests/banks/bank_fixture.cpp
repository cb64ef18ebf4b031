/*
 * Builds bank files as JSON text by plain concatenation and writes them to a temporary folder. The
 * constructor leaves a complete bank on disk whose sizes and digests match its samples; a test
 * then overwrites the part it wants to vary before calling load().
 */
#include "bank_fixture.h"

#include "banks/bank_files.h"

namespace ostra::testkit {

std::string sha(const std::string& bytes) { return sha256Hex(bytes.data(), bytes.size()); }

// The id and path are pasted in unescaped, so they must already be valid inside a JSON string.
std::string assetEntry(const std::string& id, const std::string& path, const std::string& bytes) {
  return R"({"id":")" + id + R"(","path":")" + path + R"(","sha256":")" + sha(bytes) + R"(","bytes":)" +
         std::to_string(bytes.size()) + R"(,"codec":"wav"})";
}

std::string jsonArray(std::initializer_list<std::string> items) {
  std::string out = "[";
  for (const std::string& item : items) {
    if (out.size() > 1) out += ',';
    out += item;
  }
  return out += ']';
}

// A comma precedes the members, so an empty list would give invalid JSON.
std::string manifest(const std::string& members) {
  return R"({"format":"ostra-sound-pack/v1","id":"demo","version":"1.2","name":"Demo Bank",)" + members + "}";
}

std::string instrumentDocument(const std::string& zones) {
  return R"({"format":"ostra-sampler-instrument/v1","zones":)" + zones + "}";
}

// The kits include a string and an object without an id, which loading must skip.
const char* StandardBank::standardLists() {
  return R"("instruments":[{"id":"keys","name":"Keys","document":"keys.json"},{"id":"pads","name":"Pads"}],)"
         R"("kits":[{"id":"drums","name":"Drums","document":"drums.json"},"not an object",{"name":"no id"}],)"
         R"("presets":[{"id":"p1","name":"Bright","instrument":"keys","document":"presets/p1.json"},)"
         R"({"id":"p2","instrument":"keys","document":"presets/p2.json"}])";
}

std::string StandardBank::standardAssets() const {
  return jsonArray({assetEntry("a", "samples/a.wav", a), assetEntry("b", "samples/b.wav", b)});
}

void StandardBank::writeManifest(const std::string& assetTable, const std::string& rest) const {
  dir.write("bank.json", manifest(R"("assetTable":)" + assetTable + (rest.empty() ? "" : "," + rest)));
}

// The extra zones are spliced in right after "z1", so a non-empty argument must begin with a
// comma.
StandardBank::StandardBank(const std::string& extraZones) {
  dir.write("samples/a.wav", a);
  dir.write("samples/b.wav", b);
  writeManifest(standardAssets(), standardLists());
  dir.write("keys.json", instrumentDocument(R"([{"id":"z1","assetId":"a","rootKey":64})" + extraZones + "]"));
  dir.write("drums.json", instrumentDocument(R"([{"id":"kick","assetId":"b","keyTracking":false,"lowKey":36,"highKey":36}])"));
  // Only two parameters survive loading: "name" is a string and 1e400 reads as infinity.
  dir.write("presets/p1.json", R"({"params":{"op1.level":0.5,"voice.algorithm":3,"name":"text","bad":1e400}})");
  dir.write("presets/p2.json", R"({"params":{"x":"y"}})");
}

} // namespace ostra::testkit
