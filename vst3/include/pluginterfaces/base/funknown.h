// The root interface, interface ids and result codes.
#pragma once

#include "pluginterfaces/base/ftypes.h"
#include "pluginterfaces/base/smartpointer.h"

#include <atomic>
#include <cstring>

namespace Steinberg {

// Result codes as on every non-COM platform (Linux, macOS).
enum {
    // Success is 0 and kResultFalse is positive, so neither a truth test nor a sign test tells
    // success from failure. Compare with kResultOk or kResultTrue, which are the same value.
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6
};

using TUID = char[16];

namespace FUnknownPrivate {
// Both pointers must reach 16 readable bytes. The compare has to be binary: ids may contain zero
// bytes, and the id of FUnknown starts with eight of them, so a string compare would stop too
// early.
inline bool iidEqual(const void* iid1, const void* iid2)
{
    return std::memcmp(iid1, iid2, sizeof(TUID)) == 0;
}
} // namespace FUnknownPrivate

// A 16-byte id given as four 32-bit numbers; each number is stored big-endian,
// so the bytes read in the same order as the 32 hex digits hosts print.
class FUID {
public:
    // Gives the all-zero id, the one value for which isValid() returns false.
    constexpr FUID() : data{} {}
    // Being constexpr lets ids with literal arguments be set at compile time, so they are ready
    // before the dynamic initializers of other globals run. 0xC0000000 as l3 gives the bytes C0 00
    // 00 00 at offsets 8 to 11.
    constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
        : data{byteOf(l1, 24), byteOf(l1, 16), byteOf(l1, 8), byteOf(l1, 0),
               byteOf(l2, 24), byteOf(l2, 16), byteOf(l2, 8), byteOf(l2, 0),
               byteOf(l3, 24), byteOf(l3, 16), byteOf(l3, 8), byteOf(l3, 0),
               byteOf(l4, 24), byteOf(l4, 16), byteOf(l4, 8), byteOf(l4, 0)}
    {
    }
    // A TUID parameter is really a plain pointer, so the compiler does not check the length; the
    // caller must supply 16 bytes.
    explicit FUID(const TUID uid) { fromTUID(uid); }

    bool isValid() const
    {
        for (char c : data) {
            if (c != 0)
                return true;
        }
        return false;
    }
    void fromTUID(const TUID uid) { std::memcpy(data, uid, sizeof(TUID)); }
    void toTUID(TUID result) const { std::memcpy(result, data, sizeof(TUID)); }
    const TUID& toTUID() const { return data; }
    // Lets an id be passed where a TUID or FIDString parameter is expected, as in
    // queryInterface(I::iid, &obj). The result is 16 raw bytes inside this object, not terminated
    // text, and it lasts no longer than the object does.
    operator const char*() const { return data; }

    uint32 getLong1() const { return longAt(0); }
    uint32 getLong2() const { return longAt(4); }
    uint32 getLong3() const { return longAt(8); }
    uint32 getLong4() const { return longAt(12); }

    // 32 upper-case hex digits and a terminator (33 bytes).
    void toString(char8* string) const;
    // Reads exactly 32 hex digits; false, and unchanged, on anything else.
    bool fromString(const char8* string);

    bool operator==(const FUID& other) const { return FUnknownPrivate::iidEqual(data, other.data); }
    bool operator!=(const FUID& other) const { return !(*this == other); }
    // memcmp compares bytes as unsigned values, so with big-endian storage the order equals that
    // of the four numbers compared from l1 to l4.
    bool operator<(const FUID& other) const { return std::memcmp(data, other.data, sizeof(TUID)) < 0; }

protected:
    // Picks one byte of the number: value 0x12345678 with shift 16 gives 0x34. Bytes above 0x7F
    // become negative where char is signed, which longAt() has to undo.
    static constexpr char byteOf(uint32 value, int shift)
    {
        return static_cast<char>((value >> shift) & 0xFFu);
    }
    // Inverse of the byteOf() packing. Offset must be at most 12, since four bytes are read from
    // it. The cast to uint8 stops a negative char from being sign-extended, which would set the
    // upper bits of v: bytes C0 00 00 00 build up as C0, C000, C00000, C0000000.
    uint32 longAt(int offset) const
    {
        uint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<uint8>(data[offset + i]);
        return v;
    }

    TUID data;
};

// These three methods take the first vtable slots of each derived interface, so their order is
// part of the binary contract between host and plug-in. There is no virtual destructor: objects
// end through release(), not by deleting an interface pointer.
class FUnknown {
public:
    // On success the pointer handed out carries a reference that the caller must release; the
    // macros below call addRef() for it.
    virtual tresult PLUGIN_API queryInterface(const TUID _iid, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;

    static const FUID iid;
};

} // namespace Steinberg

// Defines the id of an interface or class declared with `static const FUID iid;`.
#define DECLARE_CLASS_IID(ClassName, l1, l2, l3, l4) \
    inline const ::Steinberg::FUID ClassName::iid(l1, l2, l3, l4);

// Expands to nothing because DECLARE_CLASS_IID already defines the id as an inline variable, which
// may appear in several translation units. A second definition here would not compile.
#define DEF_CLASS_IID(ClassName)

// Answers the query when `iid` names InterfaceIID, handing out that sub-object.
#define QUERY_INTERFACE(iid, obj, InterfaceIID, InterfaceName)        \
    if (::Steinberg::FUnknownPrivate::iidEqual(iid, InterfaceIID)) { \
        addRef();                                                     \
        *obj = static_cast<InterfaceName*>(this);                     \
        return ::Steinberg::kResultOk;                                \
    }

// The count starts at 1, which is the creator's own reference; owned() takes it over without
// adding another. The macro ends in a public section, so members written after it are public
// unless the class says otherwise.
#define DECLARE_FUNKNOWN_METHODS                                                                \
public:                                                                                         \
    ::Steinberg::tresult PLUGIN_API queryInterface(const ::Steinberg::TUID _iid, void** obj) \
        override;                                                                               \
    ::Steinberg::uint32 PLUGIN_API addRef() override;                                          \
    ::Steinberg::uint32 PLUGIN_API release() override;                                         \
                                                                                                \
protected:                                                                                      \
    std::atomic<::Steinberg::int32> funknownRefCount_{1};                                      \
                                                                                                \
public:

// The object must come from new, because the last release() deletes it. The result of the atomic
// decrement is kept in a local and tested there: once this reference is given up, another thread
// may delete the object, so the member must not be read again. Two threads dropping the last two
// references see 1 and 0, and just one deletes.
#define IMPLEMENT_REFCOUNT(ClassName)                                   \
    ::Steinberg::uint32 PLUGIN_API ClassName::addRef()                  \
    {                                                                   \
        return static_cast<::Steinberg::uint32>(++funknownRefCount_);   \
    }                                                                   \
    ::Steinberg::uint32 PLUGIN_API ClassName::release()                 \
    {                                                                   \
        ::Steinberg::int32 left = --funknownRefCount_;                  \
        if (left == 0) {                                                \
            delete this;                                                \
            return 0;                                                   \
        }                                                               \
        return static_cast<::Steinberg::uint32>(left);                  \
    }

// Asking for FUnknown and for ClassIID gives the same InterfaceName pointer, so callers can
// compare FUnknown pointers to see whether two interfaces belong to one object. Other ids set *obj
// to null and add no reference. A class that offers further interfaces needs its own
// queryInterface built from QUERY_INTERFACE lines.
#define IMPLEMENT_QUERYINTERFACE(ClassName, InterfaceName, ClassIID)                         \
    ::Steinberg::tresult PLUGIN_API ClassName::queryInterface(const ::Steinberg::TUID _iid, \
                                                              void** obj)                    \
    {                                                                                        \
        QUERY_INTERFACE(_iid, obj, ::Steinberg::FUnknown::iid, InterfaceName)                \
        QUERY_INTERFACE(_iid, obj, ClassIID, InterfaceName)                                  \
        *obj = nullptr;                                                                      \
        return ::Steinberg::kNoInterface;                                                    \
    }

// Fits a class that answers for one interface besides FUnknown; it needs DECLARE_FUNKNOWN_METHODS
// in the class body for the counter and the declarations.
#define IMPLEMENT_FUNKNOWN_METHODS(ClassName, InterfaceName, ClassIID) \
    IMPLEMENT_REFCOUNT(ClassName)                                      \
    IMPLEMENT_QUERYINTERFACE(ClassName, InterfaceName, ClassIID)

#define FUNKNOWN_CTOR
#define FUNKNOWN_DTOR

namespace Steinberg {

// The same number as the IUnknown id of COM.
DECLARE_CLASS_IID(FUnknown, 0x00000000, 0x00000000, 0xC0000000, 0x00000046)

// Queries `I` from any object; holds the answer (or null) with its reference.
template <class I>
class FUnknownPtr : public IPtr<I> {
public:
    FUnknownPtr() = default;
    // A null object, a failed query and a missing interface all leave the pointer null, so test it
    // before use.
    explicit FUnknownPtr(FUnknown* unknown)
    {
        void* obj = nullptr;
        if (unknown && unknown->queryInterface(I::iid, &obj) == kResultOk)
            this->ptr = static_cast<I*>(obj);
    }
    // The pointer is borrowed: no reference is added, so it must not outlive this holder unless
    // the caller adds its own.
    I* getInterface() { return this->ptr; }
};

} // namespace Steinberg
