// The C++ runtime's ways of ending, made small. Nothing in the installer throws,
// and it is built without exceptions, yet the library's headers still call the
// std::__throw_* helpers and the throwing operator new; linked from libstdc++,
// those bring the exception classes, the old-ABI string, the unwinder and a
// demangler (about 70 KB) into an executable whose whole code is smaller. Here
// each ends the process at once, as running out of memory would anyway, with an
// exit code and a log line rather than msvcrt's abort and its box.
//
// Should a library update call a helper not defined here, its libstdc++ object
// comes back and the packaging test's size budget fails: the list below is then
// the place to extend.
#include "sonlandirma.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "../kurulum.h"

namespace vornik {

namespace {

// Set aside at start: memory may be gone when they are needed.
wchar_t* logYolu = nullptr;
HANDLE logTutamaci = nullptr;
bool sessizCikis = false;

// The run's last two lines; their time stamps are filled in when written.
constexpr char sonSatirlar[] =
    "00:00:00 iç hata: bellek yetmedi ya da program bir iç sınıra takıldı; çalışma durduruldu\n"
    "00:00:00 çıkış kodu: 1603\n";
constexpr size_t ikinciSatir = std::string_view(sonSatirlar).find('\n') + 1;
static_assert(cikisIcHata == 1603);

}  // namespace

void surecAyarla() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    _set_error_mode(_OUT_TO_STDERR);
}

void acilCikisYeri(const wchar_t* yol, size_t uzunluk, bool sessiz) {
    sessizCikis = sessiz;
    std::free(logYolu);
    logYolu = static_cast<wchar_t*>(std::malloc((uzunluk + 1) * sizeof(wchar_t)));
    if (!logYolu) return;
    std::memcpy(logYolu, yol, uzunluk * sizeof(wchar_t));
    logYolu[uzunluk] = L'\0';
}

void acilCikisLogu(void* tutamac) {
    logTutamaci = tutamac;
}

void sonlandir() {
    char satirlar[sizeof sonSatirlar];
    std::memcpy(satirlar, sonSatirlar, sizeof satirlar);
    SYSTEMTIME t;
    GetLocalTime(&t);
    char* basamak = satirlar;
    for (const WORD alan : {t.wHour, t.wMinute, t.wSecond}) {
        *basamak++ = static_cast<char>('0' + alan / 10);
        *basamak++ = static_cast<char>('0' + alan % 10);
        ++basamak;  // the colon
    }
    std::memcpy(satirlar + ikinciSatir, satirlar, 8);
    const DWORD uzunluk = sizeof satirlar - 1;
    DWORD yazilan;
    if (sessizCikis) {
        const HANDLE cikti = GetStdHandle(STD_OUTPUT_HANDLE);
        if (cikti && cikti != INVALID_HANDLE_VALUE) WriteFile(cikti, satirlar, uzunluk, &yazilan, nullptr);
    }
    // The log as the run has it open; before it is, by its path, where a link or
    // a second name planted there is refused, not written through.
    if (logTutamaci) {
        WriteFile(logTutamaci, satirlar, uzunluk, &yazilan, nullptr);
    } else if (logYolu && logYolu[0]) {
        const HANDLE dosya =
            CreateFileW(logYolu, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION b;
        if (dosya != INVALID_HANDLE_VALUE && GetFileInformationByHandle(dosya, &b) &&
            !(b.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
            b.nNumberOfLinks == 1) {
            WriteFile(dosya, satirlar, uzunluk, &yazilan, nullptr);
        }
    }
    ExitProcess(cikisIcHata);
}

}  // namespace vornik

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    vornik::sonlandir();
}
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() {
    vornik::sonlandir();
}
void __throw_bad_array_new_length() {
    vornik::sonlandir();
}
void __throw_bad_function_call() {
    vornik::sonlandir();
}
void __throw_length_error(const char*) {
    vornik::sonlandir();
}
void __throw_logic_error(const char*) {
    vornik::sonlandir();
}
void __throw_out_of_range(const char*) {
    vornik::sonlandir();
}
void __throw_out_of_range_fmt(const char*, ...) {
    vornik::sonlandir();
}
void __throw_invalid_argument(const char*) {
    vornik::sonlandir();
}
}  // namespace std

void* operator new(std::size_t boyut) {
    if (void* p = std::malloc(boyut ? boyut : 1)) return p;
    vornik::sonlandir();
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
