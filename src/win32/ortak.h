// What the Win32 implementation's files share: text conversion, error values in
// the program's shape, the extended-length form of paths, and opening a name
// inside a folder held open.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "../hata.h"

namespace vornik {

std::wstring genis(std::string_view m);
std::string dar(const wchar_t* s, size_t n);
std::string dar(const std::wstring& s);

// Windows' text for an error code: in US English where the system has it,
// otherwise in its own language, without the closing line break.
std::string sistemMesaji(DWORD kod);
// "op path: system text".
Hata hata(std::string_view islem, std::string_view yol, DWORD kod = GetLastError());
Hata ntHatasi(std::string_view islem, std::string_view yol, NTSTATUS durum);

// The form every path-based call gets: absolute and extended-length, so that
// paths longer than MAX_PATH work. Device paths pass unchanged.
std::wstring uzunYol(std::string_view yol);

// A symbolic link or junction; a reparse point whose tag is not reported (Wine)
// counts as one too.
bool bagMi(DWORD nitelik, DWORD etiket);

Hata hepsiniYaz(HANDLE dosya, std::string_view yol, const std::byte* veri, size_t boyut);

inline constexpr DWORD paylasimHepsi = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the single name ad inside the folder kok, as itself (a link is not
// followed where Windows honours that; with izle it is), for synchronous use.
NTSTATUS icindeAc(HANDLE kok, std::wstring_view ad, ACCESS_MASK erisim, ULONG yaratma, ULONG secenekler, ULONG paylasim,
                  HANDLE* sonuc, bool izle = false);

}  // namespace vornik
