// The editor page carries the parameter table's rows (names, groups, kinds,
// ranges, options) in ui/params.json, since the hello message holds values
// only. The file must match the table row for row.
#include "model/json_write.h"
#include "model/param_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The file's text for the table as it is: one row per line.
std::string paramsJson() {
  using namespace ostra;
  std::string out = "[\n";
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    const ostra_param_desc& row = OSTRA_PARAMS[id];
    out += "{\"id\":";
    jsonAppendNumber(out, row.id);
    out += ",\"path\":";
    jsonAppendQuoted(out, row.path);
    out += ",\"name\":";
    jsonAppendQuoted(out, row.name);
    out += ",\"group\":";
    jsonAppendQuoted(out, row.group);
    out += ",\"kind\":";
    jsonAppendNumber(out, row.kind);
    out += ",\"min\":";
    jsonAppendNumber(out, row.min);
    out += ",\"max\":";
    jsonAppendNumber(out, row.max);
    out += ",\"step\":";
    jsonAppendNumber(out, row.step);
    out += ",\"default\":";
    jsonAppendNumber(out, row.defaultPlain);
    out += ",\"units\":";
    jsonAppendQuoted(out, row.units);
    out += ",\"options\":[";
    for (int32_t i = 0; i < row.optionCount && row.options; ++i) {
      if (i) out += ',';
      jsonAppendQuoted(out, row.options[i]);
    }
    out += "]}";
    out += id + 1 < OSTRA_PARAM_COUNT ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

TEST(UiParams, ThePagesParameterListMatchesTheTable) {
  const std::string expected = paramsJson();
  std::ifstream in(std::string(LYRANE_UI_DIR) + "/params.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str() != expected) {
    const std::string fresh = std::string(LYRANE_TEST_OUTPUT_DIR) + "/params.json";
    std::ofstream(fresh, std::ios::binary) << expected;
    FAIL() << "ui/params.json is not the table's; the table's version is in " << fresh
           << ": copy it to ui/params.json";
  }
}

} // namespace
