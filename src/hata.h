// Error values: nothing in the installer throws; a function returns its result
// together with a Hata that is empty on success.
#pragma once

#include <string>
#include <utility>

namespace vornik {

struct Hata {
    std::string metin;
    bool var = false;

    explicit operator bool() const { return var; }
    static Hata yeni(std::string metin) { return Hata{std::move(metin), true}; }
};

template <class T>
struct Sonuc {
    T deger{};
    Hata hata;
};

}  // namespace vornik
