// Reference-holding pointer for interface objects.
#pragma once

#include <utility>

namespace Steinberg {

template <class I>
class IPtr {
public:
    IPtr() = default;
    // By default a reference is added, for a pointer the caller goes on owning. Pass false to
    // adopt a reference that already exists.
    IPtr(I* p, bool addRef = true) : ptr(p)
    {
        if (ptr && addRef)
            ptr->addRef();
    }
    IPtr(const IPtr& other) : ptr(other.ptr)
    {
        if (ptr)
            ptr->addRef();
    }
    // Converts between related interfaces, such as derived to base. It uses get() because ptr is
    // protected in another instantiation.
    template <class T>
    IPtr(const IPtr<T>& other) : ptr(other.get())
    {
        if (ptr)
            ptr->addRef();
    }
    IPtr(IPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    ~IPtr()
    {
        if (ptr)
            ptr->release();
    }

    // The new object gets its reference before the old one loses its own, since releasing the old
    // one may destroy the last other holder of p. ptr is switched before that release, so code run
    // by a destructor already sees the new value.
    IPtr& operator=(I* p)
    {
        if (p != ptr) {
            if (p)
                p->addRef();
            I* old = std::exchange(ptr, p);
            if (old)
                old->release();
        }
        return *this;
    }
    IPtr& operator=(const IPtr& other) { return *this = other.ptr; }
    IPtr& operator=(IPtr&& other) noexcept
    {
        if (this != &other) {
            // Takes over the other pointer's reference without touching its count and leaves it
            // null; only the old object is released.
            I* old = std::exchange(ptr, std::exchange(other.ptr, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }

    operator I*() const { return ptr; }
    I* operator->() const { return ptr; }
    I* get() const { return ptr; }
    // Adds a reference to p, unlike owned(), and without an argument just lets go.
    void reset(I* p = nullptr) { *this = p; }

protected:
    I* ptr = nullptr;
};

// Wraps an object whose creation reference the pointer takes over.
template <class I>
IPtr<I> owned(I* p)
{
    return IPtr<I>(p, false);
}

// Wraps an object and adds a reference of its own.
template <class I>
IPtr<I> shared(I* p)
{
    return IPtr<I>(p, true);
}

} // namespace Steinberg
