// Meets, on purpose, each way the C++ runtime ends the installer: the installer
// itself ships no way to trigger them.
//
//   sonlandirma_denemesi DURUM LOG [sessiz]
//       bellek: memory runs out; sinir: a library limit (vector::at);
//       uzunluk: a string past its largest size; sonlandir: std::terminate.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "win32/sonlandirma.h"

int wmain(int argc, wchar_t** argv) {
    vornik::surecAyarla();
    if (argc < 3) return 100;
    const std::wstring_view durum = argv[1];
    const std::wstring log = std::wstring(L"\\\\?\\") + argv[2];  // extended-length, as the installer's
    vornik::acilCikisYeri(log.c_str(), log.size(), argc > 3, vornik::LogKurali::olagan);
    volatile size_t cok = SIZE_MAX / 4;
    if (durum == L"bellek") {
        char* p = new char[cok];
        return p[cok - 1];
    }
    if (durum == L"sinir") {
        std::vector<int> v(3);
        return v.at(cok);
    }
    if (durum == L"uzunluk") {
        std::string s;
        s.resize(cok * 3);
        return s[0];
    }
    if (durum == L"sonlandir") std::terminate();
    return 101;
}
