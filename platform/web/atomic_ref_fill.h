// The web build's C++ library predates std::atomic_ref, which the intro uses
// for the voice driver's status word. This fills in the part it uses, over
// the compiler's atomic built-ins; it is included ahead of every file of
// the web build and steps aside where the library has its own.
#pragma once

#include <atomic>
#include <cstddef>

#if !defined(__cpp_lib_atomic_ref)
namespace std {

template <class T> class atomic_ref {
  public:
    static constexpr size_t required_alignment = alignof(T);

    explicit atomic_ref(T& object) : object_(&object) {}

    T load(memory_order order = memory_order_seq_cst) const
    {
        return __atomic_load_n(object_, static_cast<int>(order));
    }

    void store(T value, memory_order order = memory_order_seq_cst) const
    {
        __atomic_store_n(object_, value, static_cast<int>(order));
    }

  private:
    T* object_;
};

} // namespace std
#endif
