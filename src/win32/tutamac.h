// Ownership of Windows handles: released when the owner goes out of scope, on
// every path out of the function that acquired them.
#pragma once

#include <windows.h>

#include <utility>

namespace vornik {

// One move-only owner serves several handle kinds by asking Kural which value is empty, which
// count as held and how to release them. A move leaves bos() in the source, so one owner is left
// to release the handle. Each bos() must therefore fail its own gecerli().
template <class T, class Kural>
class Sahip {
public:
    Sahip() = default;
    explicit Sahip(T t) : t_(t) {}
    Sahip(const Sahip&) = delete;
    Sahip& operator=(const Sahip&) = delete;
    Sahip(Sahip&& o) noexcept : t_(std::exchange(o.t_, Kural::bos())) {}
    Sahip& operator=(Sahip&& o) noexcept {
        if (this != &o) {
            birak();
            t_ = std::exchange(o.t_, Kural::bos());
        }
        return *this;
    }
    ~Sahip() { birak(); }

    T get() const { return t_; }
    // Writing through this loses a held handle unreleased, so call birak() first.
    T* adres() { return &t_; }
    explicit operator bool() const { return Kural::gecerli(t_); }
    // Gives the handle up without releasing it.
    T al() { return std::exchange(t_, Kural::bos()); }
    void birak() {
        if (Kural::gecerli(t_)) Kural::kapat(t_);
        // A later call, or the destructor, then finds nothing to close twice.
        t_ = Kural::bos();
    }

private:
    T t_ = Kural::bos();
};

struct TutamacKurali {
    static HANDLE bos() { return nullptr; }
    // CreateFileW fails with INVALID_HANDLE_VALUE, CreateEventW with null; neither is closed.
    static bool gecerli(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void kapat(HANDLE h) { CloseHandle(h); }
};
struct AramaKurali {
    static HANDLE bos() { return INVALID_HANDLE_VALUE; }
    static bool gecerli(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
    static void kapat(HANDLE h) { FindClose(h); }
};
struct AnahtarKurali {
    static HKEY bos() { return nullptr; }
    static bool gecerli(HKEY k) { return k != nullptr; }
    static void kapat(HKEY k) { RegCloseKey(k); }
};
struct ModulKurali {
    static HMODULE bos() { return nullptr; }
    static bool gecerli(HMODULE m) { return m != nullptr; }
    // Gives back one LoadLibrary reference, so a GetModuleHandle result, which adds none, must not
    // be owned here.
    static void kapat(HMODULE m) { FreeLibrary(m); }
};

using Tutamac = Sahip<HANDLE, TutamacKurali>;
using AramaTutamaci = Sahip<HANDLE, AramaKurali>;
using Anahtar = Sahip<HKEY, AnahtarKurali>;
using Modul = Sahip<HMODULE, ModulKurali>;

}  // namespace vornik
