// Host-visible parameters and the container an edit controller keeps them in.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <map>
#include <vector>

namespace Steinberg::Vst {

// One parameter: its info, the current normalized value and a display precision.
// The conversions are identities here; subclasses give them meaning.
class Parameter : public FObject {
public:
    Parameter();
    explicit Parameter(const ParameterInfo& info);
    Parameter(const TChar* title, ParamID tag, const TChar* units = nullptr,
              ParamValue defaultValueNormalized = 0., int32 stepCount = 0,
              int32 flags = ParameterInfo::kCanAutomate, UnitID unitID = kRootUnitId,
              const TChar* shortTitle = nullptr);
    ~Parameter() override;

    virtual const ParameterInfo& getInfo() const { return info; }
    virtual ParameterInfo& getInfo() { return info; }
    virtual void setUnitID(UnitID id) { info.unitId = id; }
    virtual UnitID getUnitID() { return info.unitId; }

    ParamValue getNormalized() const { return valueNormalized; }
    // Clamps to 0..1; true (and changed() signalled) when the value moved.
    // A NaN is refused and leaves the value as it was.
    virtual bool setNormalized(ParamValue v);

    // stepCount 1: "On"/"Off"; else the number with `precision` decimals.
    virtual void toString(ParamValue valueNormalized, String128 string) const;
    // Reads a number as the normalized value, unclamped.
    virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
    virtual ParamValue toPlain(ParamValue valueNormalized) const;
    virtual ParamValue toNormalized(ParamValue plainValue) const;

    virtual int32 getPrecision() const { return precision; }
    virtual void setPrecision(int32 val) { precision = val; }

    OBJ_METHODS(Parameter, FObject)

protected:
    ParameterInfo info;
    ParamValue valueNormalized = 0.;
    int32 precision = 4;
};

// A parameter over a plain range min..max; with stepCount > 1 the plain values
// are the whole numbers min .. min + stepCount.
class RangeParameter : public Parameter {
public:
    RangeParameter(const ParameterInfo& paramInfo, ParamValue min, ParamValue max);
    RangeParameter(const TChar* title, ParamID tag, const TChar* units = nullptr,
                   ParamValue minPlain = 0., ParamValue maxPlain = 1.,
                   ParamValue defaultValuePlain = 0., int32 stepCount = 0,
                   int32 flags = ParameterInfo::kCanAutomate, UnitID unitID = kRootUnitId,
                   const TChar* shortTitle = nullptr);

    virtual ParamValue getMin() const { return minPlain; }
    virtual void setMin(ParamValue value) { minPlain = value; }
    virtual ParamValue getMax() const { return maxPlain; }
    virtual void setMax(ParamValue value) { maxPlain = value; }

    void toString(ParamValue valueNormalized, String128 string) const override;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;

    OBJ_METHODS(RangeParameter, Parameter)

protected:
    RangeParameter();

    ParamValue minPlain = 0.;
    ParamValue maxPlain = 1.;
};

// A list parameter: one entry per appended string, plain value = entry index.
class StringListParameter : public Parameter {
public:
    StringListParameter(const ParameterInfo& paramInfo);
    StringListParameter(const TChar* title, ParamID tag, const TChar* units = nullptr,
                        int32 flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList,
                        UnitID unitID = kRootUnitId, const TChar* shortTitle = nullptr);
    ~StringListParameter() override;

    virtual void appendString(const String128 string);
    virtual bool replaceString(int32 index, const String128 string);

    void toString(ParamValue valueNormalized, String128 string) const override;
    // Needs an exact match with one of the entries.
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;

    OBJ_METHODS(StringListParameter, Parameter)

protected:
    std::vector<std::u16string> strings;
};

// Owns its parameters (one reference each) and finds them by index or by id.
class ParameterContainer {
public:
    ParameterContainer();
    ~ParameterContainer();
    ParameterContainer(const ParameterContainer&) = delete;
    ParameterContainer& operator=(const ParameterContainer&) = delete;

    void init(int32 initialSize = 10, int32 resizeDelta = 100);

    // Takes over the caller's reference; a second parameter with the same id
    // takes over the id's lookup entry.
    Parameter* addParameter(Parameter* p);
    Parameter* addParameter(const ParameterInfo& info);
    // Null for a null title; a negative tag means "the current count".
    Parameter* addParameter(const TChar* title, const TChar* units = nullptr, int32 stepCount = 0,
                            ParamValue defaultValueNormalized = 0.,
                            int32 flags = ParameterInfo::kCanAutomate, int32 tag = -1,
                            UnitID unitID = kRootUnitId, const TChar* shortTitle = nullptr);

    Parameter* getParameter(ParamID tag) const;
    Parameter* getParameterByIndex(int32 index) const;
    int32 getParameterCount() const { return static_cast<int32>(params.size()); }

    // Releases the parameter with that id; false when there is none.
    bool removeParameter(ParamID tag);
    void removeAll();

private:
    std::vector<Parameter*> params;
    std::map<ParamID, size_t> id2index;
};

} // namespace Steinberg::Vst
