// The entry point: runs the install sequence; its result is the exit code.
#include <windows.h>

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

namespace {

// Before anything else: DLLs come from System32 only, so that nothing planted
// beside a downloaded installer is loaded (every static import is a KnownDLL).
// With administrator rights, where Windows offers it (Windows 10 22H2, 11),
// junctions made by users without them are not followed; only where Windows
// confirms that does the walk to a Startup folder follow a junction at all.
void sureciKoru(vornik::Win32Sistem& os) {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (os.yonetimHakkiVar()) os.yonlendirmeGuveniIste();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    vornik::surecAyarla();
    vornik::Win32Sistem os;
    sureciKoru(os);
    std::vector<std::string> argumanlar;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a = argv[i];
        argumanlar.push_back(vornik::utf8e(std::u16string_view(reinterpret_cast<const char16_t*>(a.data()), a.size())));
    }
    vornik::Kurulum kurulum(os, vornik::gomuluAyarlar, vornik::PayloadAgaci::gomulu());
    return kurulum.kur(argumanlar);
}
