/*
 * Checks how parameters store a normalized value, convert it to plain values and text, and report
 * changes, and how a container owns and finds them. The plain, range and string-list kinds are
 * tested one after another, since each converts in its own way. A small helper turns a normalized
 * value into text, and a counting dependent shows which calls signal a change. Several tests carry
 * state from one check to the next, so their order matters.
 */
#include "public.sdk/source/vst/vstparameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The buffer is local and zero-filled; returning it builds a std::u16string up to the first zero,
// so the caller gets its own copy.
std::u16string text(const Parameter& p, ParamValue normalized)
{
    String128 s{};
    p.toString(normalized, s);
    return s;
}

// Counts change notifications from the parameters it watches.
class ChangeCounter : public FObject {
public:
    void PLUGIN_API update(FUnknown*, int32 message) override
    {
        // Dependents receive other messages through the same method, so only kChanged may count.
        if (message == kChanged)
            ++count;
    }
    int count = 0;
};

} // namespace

TEST(Parameter, InfoFromTitleConstructor)
{
    Parameter p(u"Gain", 7, u"dB", 0.25, 0, ParameterInfo::kCanAutomate, 3, u"G");
    const ParameterInfo& info = p.getInfo();
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(std::u16string(info.title), u"Gain");
    EXPECT_EQ(std::u16string(info.shortTitle), u"G");
    EXPECT_EQ(std::u16string(info.units), u"dB");
    EXPECT_EQ(info.defaultNormalizedValue, 0.25);
    EXPECT_EQ(info.unitId, 3);
    EXPECT_EQ(p.getNormalized(), 0.25);
    EXPECT_EQ(p.getPrecision(), 4);
    EXPECT_TRUE(p.isA("Parameter"));
    // With `true` the name is also looked for in the base classes, with `false` only in the
    // object's own class. A null name matches nothing.
    EXPECT_TRUE(p.isTypeOf("FObject", true));
    EXPECT_FALSE(p.isTypeOf("FObject", false));
    EXPECT_FALSE(p.isTypeOf(nullptr, true));
}

TEST(Parameter, SetNormalizedClampsAndSignalsChanges)
{
    Parameter p(u"P", 1);
    ChangeCounter counter;
    // The parameter keeps a plain pointer, so the counter must be removed again before it is
    // destroyed.
    p.addDependent(&counter);
    struct Case {
        const char* name;
        double value;
        bool changed;
        double stored;
    } const kCases[] = {
        {"inside", 0.5, true, 0.5},
        {"same again", 0.5, false, 0.5},
        {"above one", 3.0, true, 1.0},
        {"above one again", 2.0, false, 1.0},
        {"below zero", -1.0, true, 0.0},
        {"nan refused", std::nan(""), false, 0.0},
    };
    // The rows run on one parameter and depend on their order. In "above one again", 2.0 is
    // clamped to 1.0, which is already stored, so no change is reported.
    int expectedChanges = 0;
    for (const auto& c : kCases) {
        EXPECT_EQ(p.setNormalized(c.value), c.changed) << c.name;
        EXPECT_EQ(p.getNormalized(), c.stored) << c.name;
        expectedChanges += c.changed ? 1 : 0;
        EXPECT_EQ(counter.count, expectedChanges) << c.name;
    }
    p.removeDependent(&counter);
    p.setNormalized(0.75);
    EXPECT_EQ(counter.count, expectedChanges);
}

TEST(Parameter, TextConversions)
{
    Parameter plain(u"P", 1);
    Parameter toggle(u"T", 2, nullptr, 0., 1);
    EXPECT_EQ(text(plain, 0.5), u"0.5000");
    plain.setPrecision(1);
    EXPECT_EQ(text(plain, 0.25), u"0.2"); // round half to even of 0.25 in binary
    // One step makes this a toggle, and the switch to "On" lies strictly above 0.5.
    EXPECT_EQ(text(toggle, 0.51), u"On");
    EXPECT_EQ(text(toggle, 0.5), u"Off");

    ParamValue v = -1;
    EXPECT_TRUE(plain.fromString(u"1.5", v));
    EXPECT_EQ(v, 1.5); // no clamp
    v = -1;
    EXPECT_FALSE(plain.fromString(u"abc", v));
    // Text that is no number must leave the output as it was, hence the -1 set beforehand.
    EXPECT_EQ(v, -1);
}

TEST(RangeParameter, ConversionsAndTexts)
{
    RangeParameter continuous(u"Cutoff", 1, u"Hz", 20., 220., 120.);
    // The constructor takes the default as a plain value: (120 - 20) / 200 = 0.5. In the other
    // direction, 0.25 gives 20 + 0.25 * 200 = 70.
    EXPECT_DOUBLE_EQ(continuous.getNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(continuous.getInfo().defaultNormalizedValue, 0.5);
    EXPECT_DOUBLE_EQ(continuous.toPlain(0.25), 70.);
    EXPECT_EQ(text(continuous, 0.25), u"70.0000");
    ParamValue v = 0;
    EXPECT_TRUE(continuous.fromString(u"1000", v));
    EXPECT_DOUBLE_EQ(v, 1.0); // clamped to the range first

    // 31 steps mean 32 values, each covering 1/32 of the normalized range. At 1/32 the index
    // becomes 1 and the plain value 2; at 1.0 the index would be 32 and is held at 31, giving 32.
    RangeParameter stepped(u"Algorithm", 2, nullptr, 1., 32., 1., 31);
    struct Case {
        const char* name;
        double normalized;
        double plain;
    } const kCases[] = {
        {"bottom", 0.0, 1.},
        {"just below the second step", 1.0 / 32 - 1e-9, 1.},
        {"second step", 1.0 / 32, 2.},
        {"top", 1.0, 32.},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(stepped.toPlain(c.normalized), c.plain) << c.name;
    EXPECT_DOUBLE_EQ(stepped.toNormalized(32.), 1.0);
    EXPECT_EQ(text(stepped, 1.0), u"32");
    EXPECT_TRUE(stepped.fromString(u"17", v));
    // Going back divides by the steps, not by the number of values: (17 - 1) / 31.
    EXPECT_DOUBLE_EQ(v, 16. / 31);

    RangeParameter empty(u"Fixed", 3, nullptr, 5., 5., 5.);
    // Minimum and maximum are equal, so the usual division would be by zero; the answer is 0
    // instead.
    EXPECT_EQ(empty.toNormalized(5.), 0.);
}

TEST(StringListParameter, EntriesAndLookups)
{
    StringListParameter list(u"Mode", 4);
    // The step count is the number of entries minus one, so an empty list has -1 and three entries
    // have 2.
    EXPECT_EQ(list.getInfo().stepCount, -1);
    EXPECT_EQ(list.getInfo().flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
    EXPECT_EQ(list.toPlain(0.7), 0.);
    list.appendString(u"Poly");
    list.appendString(u"Mono");
    list.appendString(u"Legato");
    EXPECT_EQ(list.getInfo().stepCount, 2);
    // Three entries split the range in thirds: 0.5 * 3 = 1.5, cut to index 1. At 1.0 the product
    // is 3, held at the last index, 2.
    EXPECT_EQ(list.toPlain(0.5), 1.);
    EXPECT_EQ(list.toPlain(1.0), 2.);
    EXPECT_EQ(list.toNormalized(1.), 0.5);
    EXPECT_EQ(text(list, 1.0), u"Legato");

    ParamValue v = -1;
    EXPECT_TRUE(list.fromString(u"Mono", v));
    EXPECT_EQ(v, 0.5);
    v = -1;
    // The lookup is case-sensitive, and a miss leaves the output alone.
    EXPECT_FALSE(list.fromString(u"mono", v));
    EXPECT_EQ(v, -1);

    EXPECT_TRUE(list.replaceString(0, u"Polyphonic"));
    EXPECT_FALSE(list.replaceString(3, u"X"));
    EXPECT_EQ(text(list, 0.0), u"Polyphonic");
}

TEST(ParameterContainer, OwnsAndFindsParameters)
{
    ParameterContainer container;
    container.init();
    EXPECT_EQ(container.addParameter(nullptr, nullptr), nullptr);
    Parameter* a = container.addParameter(u"A", nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 10);
    Parameter* b = container.addParameter(u"B"); // tag = current count
    Parameter* c = container.addParameter(new RangeParameter(u"C", 20, nullptr, 0., 10., 5.));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b->getInfo().id, 1u);
    EXPECT_EQ(container.getParameterCount(), 3);
    EXPECT_EQ(container.getParameter(10), a);
    EXPECT_EQ(container.getParameter(20), c);
    EXPECT_EQ(container.getParameter(99), nullptr);
    EXPECT_EQ(container.getParameterByIndex(-1), nullptr);
    EXPECT_EQ(container.getParameterByIndex(3), nullptr);

    // Removing A moves the later entries down by one, so C goes from index 2 to 1 and the lookup
    // by id has to follow.
    EXPECT_TRUE(container.removeParameter(10));
    EXPECT_FALSE(container.removeParameter(10));
    EXPECT_EQ(container.getParameterCount(), 2);
    EXPECT_EQ(container.getParameter(20), c); // later entries are still found
    EXPECT_EQ(container.getParameter(1), b);

    // a second parameter with an id takes over the id's lookup
    Parameter* d = container.addParameter(u"D", nullptr, 0, 0., ParameterInfo::kCanAutomate, 20);
    EXPECT_EQ(container.getParameter(20), d);
    container.removeAll();
    EXPECT_EQ(container.getParameterCount(), 0);
}
