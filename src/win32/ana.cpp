// The entry point: runs the install sequence; its result is the exit code.
#include <string>
#include <vector>

#include "../kurulum.h"
#include "../metin.h"
#include "sistem_win32.h"
#include "sonlandirma.h"

// The runtime's start-up code applies pseudo-relocations: references to data of
// a DLL that the linker could not resolve otherwise. This program imports
// functions only, and is linked so that any such reference fails the link
// (--disable-auto-import, --disable-runtime-pseudo-reloc): the relocator, with the
// section walking and error reporting it brings (about 1.5 KB), has nothing to do.
extern "C" void _pei386_runtime_relocator() {}

int wmain(int argc, wchar_t** argv) {
    vornik::surecAyarla();
    std::vector<std::string> argumanlar;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a = argv[i];
        argumanlar.push_back(vornik::utf8e(std::u16string_view(reinterpret_cast<const char16_t*>(a.data()), a.size())));
    }
    vornik::Win32Sistem os;
    vornik::Kurulum kurulum(os, vornik::gomuluAyarlar, vornik::PayloadAgaci::gomulu());
    return kurulum.kur(argumanlar);
}
