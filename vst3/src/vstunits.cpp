/*
 * Fills unit descriptions and keeps lists of program names with per-program text attributes. A
 * program's index ties everything together: its name, its attribute map and its string in the
 * optional list parameter sit at the same position. That parameter is built on demand from the
 * names held so far, and later additions and renames are forwarded to it.
 */
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Steinberg::Vst {

namespace {

void copyName(String128 dst, const TChar* src)
{
    // sizeof names the type because dst has decayed to a pointer here. Clearing the whole array
    // leaves no stale characters after a shorter name.
    std::memset(dst, 0, sizeof(String128));
    UString(dst, str16BufferSize(String128)).assign(src);
}

std::u16string textOf(const TChar* src)
{
    return std::u16string(src, static_cast<size_t>(UString(const_cast<TChar*>(src), 128).getLength()));
}

} // namespace

Unit::Unit(const String128 name, UnitID unitId, UnitID parentUnitId, ProgramListID programListId) : info{}
{
    info.id = unitId;
    info.parentUnitId = parentUnitId;
    info.programListId = programListId;
    copyName(info.name, name);
}

Unit::Unit(const UnitInfo& unit) : info(unit) {}

void Unit::setName(const String128 newName)
{
    copyName(info.name, newName);
}

ProgramList::ProgramList(const String128 name, ProgramListID listId, UnitID unit) : info{}, unitId(unit)
{
    info.id = listId;
    copyName(info.name, name);
}

ProgramList::~ProgramList() = default;

tresult ProgramList::getProgramName(int32 programIndex, String128 name)
{
    if (programIndex < 0 || programIndex >= getCount() || !name)
        return kResultFalse;
    copyName(name, programNames[static_cast<size_t>(programIndex)].c_str());
    return kResultTrue;
}

tresult ProgramList::setProgramName(int32 programIndex, const String128 name)
{
    // Null is refused here, whereas addProgram accepts it as an empty name.
    if (programIndex < 0 || programIndex >= getCount() || !name)
        return kResultFalse;
    programNames[static_cast<size_t>(programIndex)] = textOf(name);
    if (parameter)
        parameter->replaceString(programIndex, name);
    changed();
    return kResultTrue;
}

tresult ProgramList::getProgramInfo(int32 programIndex, CString attributeId, String128 value)
{
    if (programIndex < 0 || programIndex >= getCount() || !attributeId || !value)
        return kResultFalse;
    const auto& attributes = programInfos[static_cast<size_t>(programIndex)];
    const auto it = attributes.find(attributeId);
    // An attribute stored as empty text is reported the same way as one that was never set.
    if (it == attributes.end() || it->second.empty())
        return kResultFalse;
    copyName(value, it->second.c_str());
    return kResultTrue;
}

int32 ProgramList::addProgram(const String128 name)
{
    // Names and attribute maps must grow together, since one index addresses both.
    programNames.push_back(name ? textOf(name) : std::u16string());
    programInfos.emplace_back();
    ++info.programCount;
    if (parameter)
        parameter->appendString(programNames.back().c_str());
    // The new program's index: the first call raises the count from 0 to 1 and returns 0.
    return info.programCount - 1;
}

bool ProgramList::setProgramInfo(int32 programIndex, CString attributeId, const String128 value)
{
    if (programIndex < 0 || programIndex >= getCount() || !attributeId || !value)
        return false;
    programInfos[static_cast<size_t>(programIndex)][attributeId] = textOf(value);
    return true;
}

Parameter* ProgramList::getParameter()
{
    if (parameter)
        return parameter;
    // The list ID doubles as the parameter ID, so it must not collide with another parameter's ID.
    auto* p = new StringListParameter(
        info.name, static_cast<ParamID>(info.id), nullptr,
        ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange, unitId);
    // Appending in list order makes each string's position equal its program index, which
    // setProgramName relies on in replaceString.
    for (const auto& name : programNames)
        p->appendString(name.c_str());
    parameter = p; // the list's own reference; the creation one goes to the caller
    return p;
}

} // namespace Steinberg::Vst
