// The C++ runtime's ways of ending, made small. Nothing in the installer throws,
// and it is built without exceptions, yet the library's headers still call the
// std::__throw_* helpers and the throwing operator new; linked from libstdc++,
// those bring the exception classes, the old-ABI string, the unwinder and a
// demangler (about 70 KB) into an executable whose whole code is smaller. Here
// each ends the process at once, as running out of memory would anyway.
//
// Should a library update call a helper not defined here, its libstdc++ object
// comes back and the packaging test's size budget fails: the list below is then
// the place to extend.
#include <cstdlib>
#include <new>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() {
    std::abort();
}
void __throw_bad_array_new_length() {
    std::abort();
}
void __throw_bad_function_call() {
    std::abort();
}
void __throw_length_error(const char*) {
    std::abort();
}
void __throw_logic_error(const char*) {
    std::abort();
}
void __throw_out_of_range(const char*) {
    std::abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}
void __throw_invalid_argument(const char*) {
    std::abort();
}
}  // namespace std

void* operator new(std::size_t boyut) {
    if (void* p = std::malloc(boyut ? boyut : 1)) return p;
    std::abort();
}
void* operator new[](std::size_t boyut) {
    return ::operator new(boyut);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
