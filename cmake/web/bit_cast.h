// Included before every source of the browser build: the C++ library emscripten 3.1.6 ships
// lacks std::bit_cast, which its compiler can do as a built-in.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast) && defined(__cplusplus)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
