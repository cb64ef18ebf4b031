/*
 * Checks the VST3 parameter object made from one row of the parameter table. Its metadata must
 * mirror the row, and its conversions must agree between normalized value, plain value and UTF-16
 * text. The objects are reference counted, so each test ends with release() where plain C++ would
 * use delete.
 */
#include "model/ostra_parameter.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <gtest/gtest.h>

#include <string>

namespace ostra {
namespace {

using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::String128;

// Brings the SDK's UTF-16 text to UTF-8, the encoding of the table's names and units.
std::string utf8(const Steinberg::Vst::TChar* s) { return VST3::StringConvert::convert(s); }

TEST(OstraParameter, InfoFromRow) {
  // VST3 counts steps, not values: 5 steps mean six choices, and 0 means continuous.
  struct Case {
    const char* path;
    int stepCount;
  } kCases[] = {{"voice.algorithm", 0}, {"lfo.sync", 1}, {"lfo.waveform", 5},
                {"voice.mode", 2},      {"op4.leftCurve", 3}, {"unison.detune", 0}};
  for (const auto& c : kCases) {
    const auto& row = OSTRA_PARAMS[ostraParamIndexForPath(c.path)];
    auto* p = new OstraParameter(row);
    const ParameterInfo& info = p->getInfo();
    EXPECT_EQ(info.id, row.id) << c.path;
    EXPECT_EQ(utf8(info.title), row.name) << c.path;
    EXPECT_EQ(utf8(info.shortTitle), row.name) << c.path;
    EXPECT_EQ(utf8(info.units), row.units) << c.path;
    EXPECT_EQ(info.stepCount, c.stepCount) << c.path;
    EXPECT_EQ(info.defaultNormalizedValue, row.defaultNormalized) << c.path;
    EXPECT_EQ(info.unitId, 0) << c.path;
    // Compared as a whole, so any further flag would fail as well.
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate) << c.path;
    EXPECT_EQ(p->getNormalized(), row.defaultNormalized) << c.path;
    EXPECT_EQ(p->getPrecision(), 4) << c.path;
    // The same address is expected: the parameter refers to the table's row and keeps no copy.
    EXPECT_EQ(&p->row(), &row);
    p->release();
  }
}

// The row runs from -100 to 100, so 0.25 gives -100 + 0.25 * 200 = -50, and "50 cent" gives 150 /
// 200 = 0.75. Input of 1.7 is held at the upper end.
TEST(OstraParameter, Conversions) {
  auto* p = new OstraParameter(OSTRA_PARAMS[ostraParamIndexForPath("tuning.master")]);
  EXPECT_EQ(p->toPlain(0.25), -50);
  EXPECT_EQ(p->toNormalized(0), 0.5);
  EXPECT_EQ(p->toPlain(1.7), 100);
  String128 text;
  p->toString(0.25, text);
  EXPECT_EQ(utf8(text), "-50");
  double v = 7;
  EXPECT_FALSE(p->fromString(u"", v));
  // Text that cannot be read leaves the output as it was.
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(p->fromString(nullptr, v));
  EXPECT_TRUE(p->fromString(u"50 cent", v));
  EXPECT_EQ(v, 0.75);
  p->setNormalized(1.5);
  EXPECT_EQ(p->getNormalized(), 1.0);
  p->release();
}

// The curve name starts with U+2212, not the ASCII hyphen, and has to arrive as a single UTF-16
// unit.
TEST(OstraParameter, MinusSignCrossesAsUtf16) {
  OstraParameter* p = new OstraParameter(OSTRA_PARAMS[ostraParamIndexForPath("op2.rightCurve")]);
  String128 text;
  p->toString(0, text);
  EXPECT_EQ(text[0], u'\u2212');
  EXPECT_EQ(std::u16string(text), u"\u2212 Linear");
  double v = -1;
  EXPECT_TRUE(p->fromString(text, v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(p->fromString(u"+ Linear", v));
  EXPECT_EQ(v, 1);
  p->release();
}

TEST(OstraParameter, ReadsAtMost128Units) {
  OstraParameter* p = new OstraParameter(OSTRA_PARAMS[ostraParamIndexForPath("lfo.speed")]);
  // a host buffer of 128 units without a terminator, followed by more digits
  Steinberg::Vst::TChar buffer[200];
  for (auto& c : buffer) c = u'9';
  buffer[0] = u'1';
  for (int i = 1; i < 128; ++i) buffer[i] = u' ';
  double v = -1;
  EXPECT_TRUE(p->fromString(buffer, v));
  // The text is "1" followed by 127 spaces. On a range up to 99 that is 1/99; reading on would
  // meet the nines.
  EXPECT_EQ(v, 1.0 / 99);
  p->release();
}

} // namespace
} // namespace ostra
