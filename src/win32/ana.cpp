// The entry point: runs the install sequence; its result is the exit code.
#include <string>
#include <vector>

#include "../kurulum.h"
#include "../metin.h"
#include "sistem_win32.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> argumanlar;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a = argv[i];
        argumanlar.push_back(vornik::utf8e(std::u16string_view(reinterpret_cast<const char16_t*>(a.data()), a.size())));
    }
    vornik::Win32Sistem os;
    vornik::Kurulum kurulum(os, vornik::gomuluAyarlar, vornik::PayloadAgaci::gomulu());
    return kurulum.kur(argumanlar);
}
