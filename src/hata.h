// Error values: nothing in the installer throws; a function returns its result
// together with a Hata that is empty on success.
#pragma once

#include <string>
#include <utility>

namespace vornik {

struct Hata {
    std::string metin;
    bool var = false;
    bool yok = false;  // what was asked about does not exist (set where it matters)

    explicit operator bool() const { return var; }
    static Hata yeni(std::string metin) { return Hata{std::move(metin), true}; }
};

template <class T>
struct Sonuc {
    T deger{};
    Hata hata;
};

// A callable handed down for the length of a call and not kept: a pointer to it
// and to a function that calls it (lighter than std::function, which owns a copy).
template <class Imza>
class IslevBagi;
template <class S, class... A>
class IslevBagi<S(A...)> {
public:
    template <class F>
    IslevBagi(const F& f)  // NOLINT: converts from any callable, as std::function does
        : nesne_(&f), cagir_([](const void* n, A... a) -> S { return (*static_cast<const F*>(n))(a...); }) {}
    S operator()(A... a) const { return cagir_(nesne_, a...); }

private:
    const void* nesne_;
    S (*cagir_)(const void*, A...);
};

}  // namespace vornik
