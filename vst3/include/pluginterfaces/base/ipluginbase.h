// Plug-in lifetime and the class factory with its info records.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstring>

namespace Steinberg {

namespace InfoText {
// Copies NUL-terminated text into a fixed field, cut to fit, rest zeroed.
inline void copy(char8* dst, size_t size, const char8* src)
{
    // Declared outside the loop because the fill below starts where the text ended.
    size_t i = 0;
    // Written as i + 1 < size because size - 1 would wrap around for a size of 0. With size 4 and
    // the text "Synth", "Syn" is copied and i ends at 3, leaving one unit for the terminator. A
    // null source copies nothing.
    for (; src && i + 1 < size && src[i] != 0; ++i)
        dst[i] = src[i];
    // Clears at least one byte for a nonzero size, which terminates the text, and leaves no old
    // bytes in a record that is handed to the host.
    std::memset(dst + i, 0, size - i);
}
inline void widen(char16* dst, size_t size, const char8* src)
{
    // The size counts code units while memset counts bytes, hence the factor. Clearing first
    // supplies the terminator and makes a null source give an empty text.
    std::memset(dst, 0, size * sizeof(char16));
    if (!src)
        return;
    // 8-bit class texts are ASCII/Latin-1 as the factory takes them; each byte is one unit.
    for (size_t i = 0; i + 1 < size && src[i] != 0; ++i)
        dst[i] = static_cast<char16>(static_cast<uint8>(src[i]));
}
} // namespace InfoText

class IPluginBase : public FUnknown {
public:
    // The context is the host's object, passed as FUnknown so the plug-in can query it for the
    // interfaces it needs. terminate() is the counterpart and drops what was kept from here.
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IPluginBase, 0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625)

struct PFactoryInfo {
    // These are bits to be combined, and 1 << 2 has no name here: kUnicode |
    // kComponentNonDiscardable is 16 + 8 = 24.
    enum FactoryFlags {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4
    };
    // Sizes include the terminator, so a vendor name keeps at most 63 characters. They fix the
    // memory layout shared by host and plug-in and must not change.
    enum { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };

    char8 vendor[kNameSize]{};
    char8 url[kURLSize]{};
    char8 email[kEmailSize]{};
    int32 flags{};

    PFactoryInfo() = default;
    // Null texts are allowed and give empty fields; longer ones are cut without notice.
    PFactoryInfo(const char8* vendorText, const char8* urlText, const char8* emailText, int32 flagBits)
    {
        InfoText::copy(vendor, kNameSize, vendorText);
        InfoText::copy(url, kURLSize, urlText);
        InfoText::copy(email, kEmailSize, emailText);
        flags = flagBits;
    }
};

struct PClassInfo {
    // The same value as kMaxInt32, meant for the cardinality field to say that there is no limit
    // on instances.
    enum ClassCardinality { kManyInstances = 0x7FFFFFFF };
    enum { kCategorySize = 32, kNameSize = 64 };

    TUID cid{};
    int32 cardinality{};
    char8 category[kCategorySize]{};
    char8 name[kNameSize]{};

    PClassInfo() = default;
    // The texts may be null, but classId must point at 16 bytes because it is copied without a
    // check.
    PClassInfo(const TUID classId, int32 card, const char8* categoryText, const char8* nameText)
    {
        std::memcpy(cid, classId, sizeof(TUID));
        cardinality = card;
        InfoText::copy(category, kCategorySize, categoryText);
        InfoText::copy(name, kNameSize, nameText);
    }
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 PLUGIN_API countClasses() = 0;
    // Indexes run from 0 to countClasses() - 1.
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids point at 16 raw bytes.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IPluginFactory, 0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F)

struct PClassInfo2 {
    // The category and name sizes come from PClassInfo, so those fields hold the same text in both
    // records.
    enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };

    TUID cid{};
    int32 cardinality{};
    char8 category[PClassInfo::kCategorySize]{};
    char8 name[PClassInfo::kNameSize]{};
    // Takes ComponentFlags bits for audio processor classes, not the FactoryFlags of PFactoryInfo.
    uint32 classFlags{};
    char8 subCategories[kSubCategoriesSize]{};
    char8 vendor[kVendorSize]{};
    char8 version[kVersionSize]{};
    char8 sdkVersion[kVersionSize]{};

    PClassInfo2() = default;
    // The flags arrive signed and are stored unsigned; the cast keeps the bit pattern. Each text
    // is cut to its own field, so subCategories keeps up to 127 characters and version up to 63.
    PClassInfo2(const TUID classId, int32 card, const char8* categoryText, const char8* nameText,
                int32 flags, const char8* subCategoriesText, const char8* vendorText,
                const char8* versionText, const char8* sdkVersionText)
    {
        std::memcpy(cid, classId, sizeof(TUID));
        cardinality = card;
        InfoText::copy(category, PClassInfo::kCategorySize, categoryText);
        InfoText::copy(name, PClassInfo::kNameSize, nameText);
        classFlags = static_cast<uint32>(flags);
        InfoText::copy(subCategories, kSubCategoriesSize, subCategoriesText);
        InfoText::copy(vendor, kVendorSize, vendorText);
        InfoText::copy(version, kVersionSize, versionText);
        InfoText::copy(sdkVersion, kVersionSize, sdkVersionText);
    }
};

// Extends IPluginFactory by adding slots after the inherited ones, so the earlier methods stay
// where older hosts expect them. A caller that holds an IPluginFactory must query for this id
// before using getClassInfo2().
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IPluginFactory2, 0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB)

struct PClassInfoW {
    // The same capacities as in PClassInfo2, but for vendor and versions they count 16-bit units
    // here, so those fields take twice the bytes.
    enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };

    TUID cid{};
    int32 cardinality{};
    char8 category[PClassInfo::kCategorySize]{};
    // Name, vendor and the two versions are UTF-16, while category and subCategories stay 8-bit.
    char16 name[PClassInfo::kNameSize]{};
    uint32 classFlags{};
    char8 subCategories[kSubCategoriesSize]{};
    char16 vendor[kVendorSize]{};
    char16 version[kVersionSize]{};
    char16 sdkVersion[kVersionSize]{};

    PClassInfoW() = default;

    // Overwrites the whole record. Source and target fields have equal capacities, so nothing more
    // is cut. Widening maps one byte to one unit, so the Latin-1 byte E9 becomes 00E9; the source
    // texts must therefore not be in a multi-byte encoding.
    void fromAscii(const PClassInfo2& ci2)
    {
        std::memcpy(cid, ci2.cid, sizeof(TUID));
        cardinality = ci2.cardinality;
        InfoText::copy(category, PClassInfo::kCategorySize, ci2.category);
        InfoText::widen(name, PClassInfo::kNameSize, ci2.name);
        classFlags = ci2.classFlags;
        InfoText::copy(subCategories, kSubCategoriesSize, ci2.subCategories);
        InfoText::widen(vendor, kVendorSize, ci2.vendor);
        InfoText::widen(version, kVersionSize, ci2.version);
        InfoText::widen(sdkVersion, kVersionSize, ci2.sdkVersion);
    }
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    // Gives the factory itself a host object, apart from the context each plug-in object gets in
    // initialize(). On Linux it can be queried for the run loop.
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IPluginFactory3, 0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931)

} // namespace Steinberg

// The module's exported factory function.
extern "C" {
using GetFactoryProc = Steinberg::IPluginFactory* (*)();
}
