// Table rows by path, for tests.
#pragma once

#include "model/param_table.h"

#include <gtest/gtest.h>

namespace ostra::test {

inline const ostra_param_desc& rowOf(const char* path) {
  int i = ostraParamIndexForPath(path);
  EXPECT_GE(i, 0) << path;
  return OSTRA_PARAMS[i < 0 ? 0 : i];
}

} // namespace ostra::test
