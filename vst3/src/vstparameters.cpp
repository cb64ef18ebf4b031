/*
 * Implements parameters that hold a normalized value from 0 to 1 and convert it to plain values
 * and text, and the container that owns them. The base class treats plain and normalized as the
 * same, ranges map to a span or to integer steps, and string lists map to an index. Text
 * conversion goes through toPlain and toNormalized in the derived classes, so these two must stay
 * inverses on each step. The container keeps parameters in order and finds them by ID through an
 * index map.
 */
#include "public.sdk/source/vst/vstparameters.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg::Vst {

namespace {

void copyText(String128 dst, const TChar* src)
{
    // The buffer size is passed along so that long text is cut to the String128 instead of running
    // past it.
    UString(dst, str16BufferSize(String128)).assign(src);
}

ParameterInfo makeInfo(const TChar* title, ParamID tag, const TChar* units, ParamValue defaultNormalized,
                       int32 stepCount, int32 flags, UnitID unitID, const TChar* shortTitle)
{
    ParameterInfo info{};
    copyText(info.title, title);
    copyText(info.units, units);
    copyText(info.shortTitle, shortTitle);
    info.id = tag;
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultNormalized;
    info.flags = flags;
    info.unitId = unitID;
    return info;
}

// Index of a normalized value among stepCount + 1 steps; NaN counts as 0.
int32 stepIndex(ParamValue normalized, int32 stepCount)
{
    const double scaled = normalized * (stepCount + 1);
    // Written as a negation because NaN fails every comparison, so it leaves here together with
    // zero and negative values.
    if (!(scaled > 0.))
        return 0;
    // Limits the top before the cast. With stepCount 3, 0.5 scales to 2 and gives step 2, while
    // 1.0 scales to 4 and must give 3, the last step.
    if (scaled >= static_cast<double>(stepCount))
        return stepCount;
    return static_cast<int32>(scaled);
}

} // namespace

Parameter::Parameter() : info{} {}

Parameter::Parameter(const ParameterInfo& paramInfo)
    : info(paramInfo), valueNormalized(paramInfo.defaultNormalizedValue)
{
}

Parameter::Parameter(const TChar* title, ParamID tag, const TChar* units, ParamValue defaultValueNormalized,
                     int32 stepCount, int32 flags, UnitID unitID, const TChar* shortTitle)
    : info(makeInfo(title, tag, units, defaultValueNormalized, stepCount, flags, unitID, shortTitle)),
      valueNormalized(defaultValueNormalized)
{
}

Parameter::~Parameter() = default;

bool Parameter::setNormalized(ParamValue v)
{
    // NaN would pass through clamp and differ from any stored value, so it has to be stopped
    // first.
    if (std::isnan(v))
        return false;
    v = std::clamp(v, 0., 1.);
    // Compared after clamping: setting 1.2 when the value is already 1.0 returns false and
    // notifies nobody.
    if (v == valueNormalized)
        return false;
    valueNormalized = v;
    // Runs after the store, so dependents that read the value see the new one.
    changed();
    return true;
}

void Parameter::toString(ParamValue normalized, String128 string) const
{
    UString text(string, str16BufferSize(String128));
    // One step means a switch with two states; exactly 0.5 still reads as Off.
    if (info.stepCount == 1) {
        text.fromAscii(normalized > 0.5 ? "On" : "Off");
    } else if (!text.printFloat(normalized, precision)) {
        string[0] = 0;
    }
}

bool Parameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (!string)
        return false;
    UString128 text(string);
    return text.scanFloat(normalized);
}

ParamValue Parameter::toPlain(ParamValue normalized) const
{
    return normalized;
}

ParamValue Parameter::toNormalized(ParamValue plain) const
{
    return plain;
}

RangeParameter::RangeParameter() = default;

RangeParameter::RangeParameter(const ParameterInfo& paramInfo, ParamValue min, ParamValue max)
    : Parameter(paramInfo), minPlain(min), maxPlain(max)
{
}

RangeParameter::RangeParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue min,
                               ParamValue max, ParamValue defaultValuePlain, int32 stepCount, int32 flags,
                               UnitID unitID, const TChar* shortTitle)
    : Parameter(title, tag, units, 0., stepCount, flags, unitID, shortTitle), minPlain(min), maxPlain(max)
{
    // The base is built with 0 because minPlain and maxPlain are not set yet at that point. Here
    // they are, and info.stepCount too, so the plain default can be converted: 45 in a continuous
    // range of 20 to 120 gives 0.25.
    info.defaultNormalizedValue = valueNormalized = RangeParameter::toNormalized(defaultValuePlain);
}

void RangeParameter::toString(ParamValue normalized, String128 string) const
{
    if (info.stepCount > 1) {
        UString text(string, str16BufferSize(String128));
        if (!text.printInt(static_cast<int64>(toPlain(normalized))))
            string[0] = 0;
    } else {
        // The base prints the number it is given, so it gets the plain value here.
        Parameter::toString(toPlain(normalized), string);
    }
}

bool RangeParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (!string)
        return false;
    UString128 text(string);
    if (info.stepCount > 1) {
        int64 plain = 0;
        if (!text.scanInt(plain))
            return false;
        normalized = toNormalized(static_cast<ParamValue>(plain));
        return true;
    }
    ParamValue plain = 0.;
    if (!text.scanFloat(plain))
        return false;
    // clamp needs its lower bound first, so min and max sort the ends of a reversed range. With
    // minPlain 10 and maxPlain 0, the text -3 becomes 0 and then normalized 1.
    plain = std::clamp(plain, std::min(minPlain, maxPlain), std::max(minPlain, maxPlain));
    normalized = toNormalized(plain);
    return true;
}

ParamValue RangeParameter::toPlain(ParamValue normalized) const
{
    // Steps count up by 1 from minPlain: with minPlain 5 and stepCount 3, 0.5 gives step 2 and
    // plain 7.
    if (info.stepCount > 1)
        return stepIndex(normalized, info.stepCount) + minPlain;
    return normalized * (maxPlain - minPlain) + minPlain;
}

ParamValue RangeParameter::toNormalized(ParamValue plain) const
{
    // Divides by the step count, not by maxPlain - minPlain. Plain 7 from minPlain 5 with
    // stepCount 3 gives 2/3, which toPlain turns back into 7.
    if (info.stepCount > 1)
        return (plain - minPlain) / info.stepCount;
    if (maxPlain == minPlain)
        return 0.; // an empty range has one value
    return (plain - minPlain) / (maxPlain - minPlain);
}

// appendString counts up from the stepCount in paramInfo, so that must be -1 for an empty list if
// it is to end at the last index.
StringListParameter::StringListParameter(const ParameterInfo& paramInfo) : Parameter(paramInfo) {}

// Starts at -1 so that stepCount equals the last index after each append: 0 for one string, 2 for
// three.
StringListParameter::StringListParameter(const TChar* title, ParamID tag, const TChar* units, int32 flags,
                                         UnitID unitID, const TChar* shortTitle)
    : Parameter(title, tag, units, 0., -1, flags, unitID, shortTitle)
{
}

StringListParameter::~StringListParameter() = default;

void StringListParameter::appendString(const String128 string)
{
    // The length ends at the terminator, within 128 units. The const_cast is there because UString
    // takes a mutable pointer; the text is just read.
    strings.emplace_back(string, static_cast<size_t>(UString(const_cast<TChar*>(string), 128).getLength()));
    // A new step shifts what a normalized value means: 0.5 selects index 1 of three strings but
    // index 2 of four. Append the strings before values are set or saved.
    info.stepCount++;
}

bool StringListParameter::replaceString(int32 index, const String128 string)
{
    if (index < 0 || index >= static_cast<int32>(strings.size()))
        return false;
    // The number of steps stays the same, so normalized values keep pointing at the same index.
    strings[static_cast<size_t>(index)] =
        std::u16string(string, static_cast<size_t>(UString(const_cast<TChar*>(string), 128).getLength()));
    return true;
}

void StringListParameter::toString(ParamValue normalized, String128 string) const
{
    // With an empty list toPlain gives 0, which fails the size test below and yields empty text.
    const auto index = static_cast<int32>(toPlain(normalized));
    if (index >= 0 && index < static_cast<int32>(strings.size()))
        copyText(string, strings[static_cast<size_t>(index)].c_str());
    else
        string[0] = 0;
}

bool StringListParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (!string)
        return false;
    for (size_t i = 0; i < strings.size(); ++i) {
        // Needs an exact match. Of two equal strings the first wins, and without a match
        // normalized is left untouched.
        if (strings[i] == string) {
            normalized = toNormalized(static_cast<ParamValue>(i));
            return true;
        }
    }
    return false;
}

ParamValue StringListParameter::toPlain(ParamValue normalized) const
{
    if (info.stepCount <= 0)
        return 0.;
    return stepIndex(normalized, info.stepCount);
}

ParamValue StringListParameter::toNormalized(ParamValue plain) const
{
    // Avoids dividing by 0 for a list with one string, whose single index is 0.
    if (info.stepCount <= 0)
        return 0.;
    return plain / info.stepCount;
}

ParameterContainer::ParameterContainer() = default;

ParameterContainer::~ParameterContainer()
{
    removeAll();
}

void ParameterContainer::init(int32 initialSize, int32 /*resizeDelta*/)
{
    // Reserves capacity without creating parameters; the vector still grows past it when needed.
    if (initialSize > 0)
        params.reserve(static_cast<size_t>(initialSize));
}

Parameter* ParameterContainer::addParameter(Parameter* p)
{
    if (!p)
        return nullptr;
    // The container takes over the caller's reference and gives it up in removeParameter or
    // removeAll, so the caller must not release p.
    params.push_back(p);
    id2index[p->getInfo().id] = params.size() - 1;
    return p;
}

Parameter* ParameterContainer::addParameter(const ParameterInfo& info)
{
    return addParameter(new Parameter(info));
}

Parameter* ParameterContainer::addParameter(const TChar* title, const TChar* units, int32 stepCount,
                                            ParamValue defaultValueNormalized, int32 flags, int32 tag,
                                            UnitID unitID, const TChar* shortTitle)
{
    if (!title)
        return nullptr;
    // A negative tag asks for an automatic ID, the current count: with three parameters stored the
    // new one gets ID 3.
    const ParamID id = tag >= 0 ? static_cast<ParamID>(tag) : static_cast<ParamID>(getParameterCount());
    return addParameter(
        makeInfo(title, id, units, defaultValueNormalized, stepCount, flags, unitID, shortTitle));
}

Parameter* ParameterContainer::getParameter(ParamID tag) const
{
    const auto it = id2index.find(tag);
    if (it == id2index.end() || it->second >= params.size())
        return nullptr;
    // Borrowed: the pointer is good while the container, or another holder, keeps a reference.
    return params[it->second];
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return params[static_cast<size_t>(index)];
}

bool ParameterContainer::removeParameter(ParamID tag)
{
    const auto it = id2index.find(tag);
    if (it == id2index.end() || it->second >= params.size())
        return false;
    // Copied out because erasing the map entry makes the iterator invalid, and the loop below
    // still needs the position. Removing position 1 of three moves the entry at 2 to 1.
    const size_t removed = it->second;
    Parameter* p = params[removed];
    params.erase(params.begin() + static_cast<std::ptrdiff_t>(removed));
    id2index.erase(it);
    // keep the lookup right for the entries that moved down
    for (auto& entry : id2index) {
        if (entry.second > removed)
            --entry.second;
    }
    // Released last, once neither the vector nor the map refers to it, as this may destroy the
    // parameter.
    p->release();
    return true;
}

void ParameterContainer::removeAll()
{
    // The vector holds raw pointers, so clearing it would not release them. Afterwards the
    // container is empty and can be filled again, and a second call does nothing.
    for (Parameter* p : params)
        p->release();
    params.clear();
    id2index.clear();
}

} // namespace Steinberg::Vst
