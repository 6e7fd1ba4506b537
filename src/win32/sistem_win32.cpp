#include "sistem_win32.h"

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "../metin.h"
#include "ortak.h"
#include "sonlandirma.h"
#include "tutamac.h"

// Not declared by mingw-w64's headers; in ntdll since Windows NT. Whether the file
// mapped as an image at the first address is the one mapped at the second.
extern "C" NTSTATUS NTAPI NtAreMappedFilesTheSame(PVOID goruntu, PVOID dosya);

namespace vornik {

// The program's own record for ShellExecuteExW, laid out as SHELLEXECUTEINFOW.
struct shellExecuteInfo {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    ULONG_PTR lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIconOrMon;
    HANDLE hProcess;
};
static_assert(sizeof(shellExecuteInfo) == 112 && sizeof(SHELLEXECUTEINFOW) == 112);
#define AYNI_YERDE(alan, windowsAlani) \
    static_assert(offsetof(shellExecuteInfo, alan) == offsetof(SHELLEXECUTEINFOW, windowsAlani))
AYNI_YERDE(fMask, fMask);
AYNI_YERDE(hwnd, hwnd);
AYNI_YERDE(lpVerb, lpVerb);
AYNI_YERDE(lpFile, lpFile);
AYNI_YERDE(lpParameters, lpParameters);
AYNI_YERDE(lpDirectory, lpDirectory);
AYNI_YERDE(nShow, nShow);
AYNI_YERDE(hInstApp, hInstApp);
AYNI_YERDE(lpIDList, lpIDList);
AYNI_YERDE(lpClass, lpClass);
AYNI_YERDE(hkeyClass, hkeyClass);
AYNI_YERDE(dwHotKey, dwHotKey);
AYNI_YERDE(hIconOrMon, hIcon);
AYNI_YERDE(hProcess, hProcess);
#undef AYNI_YERDE
static_assert(sizeof(PROCESSENTRY32W) == 568);

std::wstring genis(std::string_view m) {
    const std::u16string s = utf16ya(m);
    return std::wstring(s.begin(), s.end());
}

std::string dar(const wchar_t* s, size_t n) {
    return utf8e(std::u16string_view(reinterpret_cast<const char16_t*>(s), n));
}
std::string dar(const std::wstring& s) {
    return dar(s.data(), s.size());
}

// Windows' text for an error code: in US English where the system has it,
// otherwise in its own language, without the closing line break.
std::string sistemMesaji(DWORD kod) {
    for (DWORD dil : {DWORD{0x409}, DWORD{0}}) {
        wchar_t tampon[1024];
        DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, kod, dil, tampon,
                                 static_cast<DWORD>(std::size(tampon)), nullptr);
        while (n > 0 && (tampon[n - 1] == L'\n' || tampon[n - 1] == L'\r')) --n;
        if (n > 0) return dar(tampon, n);
    }
    return bicimle("winapi error #%d", {kod});
}

Hata hata(std::string_view islem, std::string_view yol, DWORD kod) {
    return Hata::yeni(std::string(islem) + " " + std::string(yol) + ": " + sistemMesaji(kod));
}

// The form every file-system call gets: absolute and extended-length, so that
// paths longer than MAX_PATH work. Device paths pass unchanged.
std::wstring uzunYol(std::string_view yol) {
    std::wstring g = genis(yol);
    if (g.starts_with(L"\\\\?\\") || g.starts_with(L"\\\\.\\")) return g;
    const DWORD gerek = GetFullPathNameW(g.c_str(), 0, nullptr, nullptr);
    if (gerek == 0) return g;
    std::wstring tam(gerek, L'\0');
    const DWORD n = GetFullPathNameW(g.c_str(), gerek, tam.data(), nullptr);
    if (n == 0 || n >= gerek) return g;
    tam.resize(n);
    if (tam.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + tam.substr(2);
    return L"\\\\?\\" + tam;
}

bool bagMi(DWORD nitelik, DWORD etiket) {
    return (nitelik & FILE_ATTRIBUTE_REPARSE_POINT) && (etiket == 0 || IsReparseTagNameSurrogate(etiket));
}

Hata hepsiniYaz(HANDLE dosya, std::string_view yol, const std::byte* veri, size_t boyut) {
    while (boyut > 0) {
        const DWORD parca = boyut > (1u << 30) ? (1u << 30) : static_cast<DWORD>(boyut);
        DWORD yazilan = 0;
        if (!WriteFile(dosya, veri, parca, &yazilan, nullptr)) return hata("write", yol);
        if (yazilan == 0) return hata("write", yol, ERROR_WRITE_FAULT);
        veri += yazilan;
        boyut -= yazilan;
    }
    return {};
}

namespace {

// Calls f with the entry of every running process, as far as the list could be read.
void surecleriGez(IslevBagi<void(const PROCESSENTRY32W&)> f) {
    Tutamac anlik(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!anlik) return;
    PROCESSENTRY32W g;
    g.dwSize = sizeof g;
    for (BOOL var = Process32FirstW(anlik.get(), &g); var; var = Process32NextW(anlik.get(), &g)) f(g);
}

// A function of user32, shell32, ole32 or msi, or none. The libraries are loaded
// from the system folder only, at first use, and kept for the process; they stay
// out of the import table.
FARPROC sistemIslevAdresi(const wchar_t* dll, const char* islev) {
    static Modul user32, shell32, ole32, msi;
    const std::wstring_view ad = dll;
    Modul& modul = ad == L"user32.dll"    ? user32
                   : ad == L"shell32.dll" ? shell32
                   : ad == L"ole32.dll"   ? ole32
                                          : msi;
    if (!modul) modul = Modul(LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    return modul ? GetProcAddress(modul.get(), islev) : nullptr;
}

// The same as a pointer of type T.
template <class T>
T sistemIslevi(const wchar_t* dll, const char* islev) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(sistemIslevAdresi(dll, islev)));
}

}  // namespace

namespace {

HKEY kokAnahtari(KayitKoku kok) {
    return kok == KayitKoku::kullanici ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

std::string anahtarYolu(KayitKoku kok, std::string_view anahtar) {
    return (kok == KayitKoku::kullanici ? "HKCU\\" : "HKLM\\") + std::string(anahtar);
}

}  // namespace

std::optional<KayitDegeri> Win32Sistem::kayitDegeri(KayitKoku kok, std::string_view anahtar, std::string_view ad) {
    Anahtar a;
    if (RegOpenKeyExW(kokAnahtari(kok), genis(anahtar).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, a.adres()) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring degerAdi = genis(ad);
    KayitDegeri d;
    DWORD boyut = 0;
    LSTATUS s = RegQueryValueExW(a.get(), degerAdi.c_str(), nullptr, nullptr, nullptr, &boyut);
    for (int deneme = 0; deneme < 4 && (s == ERROR_SUCCESS || s == ERROR_MORE_DATA); ++deneme) {
        d.veri.resize(boyut);
        DWORD tur = 0;
        s = RegQueryValueExW(a.get(), degerAdi.c_str(), nullptr, &tur, reinterpret_cast<BYTE*>(d.veri.data()), &boyut);
        if (s == ERROR_SUCCESS) {
            d.veri.resize(boyut);
            d.tur = tur;
            return d;
        }
    }
    return std::nullopt;
}

Hata Win32Sistem::kayitYaz(KayitKoku kok, std::string_view anahtar, std::span<const KayitYazimi> degerler) {
    Anahtar a;
    LSTATUS s = RegCreateKeyExW(kokAnahtari(kok), genis(anahtar).c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, a.adres(), nullptr);
    if (s != ERROR_SUCCESS) return hata("regcreate", anahtarYolu(kok, anahtar), static_cast<DWORD>(s));
    for (const KayitYazimi& d : degerler) {
        s = RegSetValueExW(a.get(), genis(d.ad).c_str(), 0, d.deger.tur,
                           reinterpret_cast<const BYTE*>(d.deger.veri.data()), static_cast<DWORD>(d.deger.veri.size()));
        if (s != ERROR_SUCCESS) {
            return hata("regset", anahtarYolu(kok, anahtar) + "\\" + d.ad, static_cast<DWORD>(s));
        }
    }
    return {};
}

Hata Win32Sistem::kayitSil(KayitKoku kok, std::string_view anahtar) {
    const LSTATUS s = RegDeleteKeyExW(kokAnahtari(kok), genis(anahtar).c_str(), KEY_WOW64_64KEY, 0);
    if (s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND) return {};
    return hata("regdelete", anahtarYolu(kok, anahtar), static_cast<DWORD>(s));
}

std::optional<std::string> Win32Sistem::ortamDegiskeni(std::string_view ad) {
    const std::wstring g = genis(ad);
    std::wstring deger(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(g.c_str(), deger.data(), static_cast<DWORD>(deger.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < deger.size()) {
            deger.resize(n);
            return dar(deger);
        }
        deger.resize(n);
    }
}

Sonuc<bool> Win32Sistem::yolSorgula(std::string_view yol) {
    const std::wstring u = uzunYol(yol);
    WIN32_FILE_ATTRIBUTE_DATA v;
    if (!GetFileAttributesExW(u.c_str(), GetFileExInfoStandard, &v)) {
        const DWORD kod = GetLastError();
        Hata h = hata("stat", yol, kod);
        h.yok = kod == ERROR_FILE_NOT_FOUND || kod == ERROR_PATH_NOT_FOUND || kod == ERROR_INVALID_DRIVE ||
                kod == ERROR_NOT_READY || kod == ERROR_BAD_NETPATH || kod == ERROR_BAD_NET_NAME ||
                kod == ERROR_INVALID_NAME;
        return {false, h};
    }
    if (!(v.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return {(v.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, {}};
    }
    // A link: ask about what it points to.
    Tutamac t(CreateFileW(u.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION b;
    if (!t || !GetFileInformationByHandle(t.get(), &b)) return {false, hata("stat", yol)};
    return {(b.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, {}};
}

Hata Win32Sistem::dosyayaEkle(std::string_view yol, std::string_view veri, LogKurali kural) {
    // Opened once per process and kept: the folder as a handle, the file by its
    // name in it. The log lies in a folder the user controls while the elevated
    // copy writes to it too: a link, a second name or a file of another account
    // planted there must not redirect it, show it to them or hold it.
    if (!log_ || logYolu_ != yol) {
        log_.birak();
        acilCikisLogu(nullptr);
        logYolu_ = yol;
        std::wstring u = uzunYol(yol);
        ntBiciminde(u.data(), u.size());
        HANDLE h;
        const NTSTATUS st = logAc(u.data(), u.size(), kural, &h);
        if (st == durumOPLOCK_KIRILIYOR && !h) {
            return Hata::yeni("open " + std::string(yol) + ": another process holds an oplock on the file and does "
                              "not release it");
        }
        if (st == durumKULLANICI_KLASORU_DEGIL) {
            return Hata::yeni("open " + std::string(yol) +
                              ": the user whose rights were raised may not create files in the folder");
        }
        if (st < 0) return ntHatasi("open", yol, st);
        log_ = Tutamac(h);
        acilCikisLogu(h);
    }
    return hepsiniYaz(log_.get(), yol, reinterpret_cast<const std::byte*>(veri.data()), veri.size());
}

bool Win32Sistem::sistemHesabiMi() {
    return sistemHesabi();
}

Hata Win32Sistem::yoneticiKlasoru(std::string_view yol) {
    const std::wstring u = uzunYol(yol);
    SECURITY_ATTRIBUTES nitelik{sizeof nitelik, yoneticiGuvenligi(true), FALSE};
    if (CreateDirectoryW(u.c_str(), &nitelik)) return {};
    if (GetLastError() != ERROR_ALREADY_EXISTS) return hata("mkdir", yol);
    // It stands: a folder, as itself, whose own DACL (read through a handle to it)
    // lets none of the groups every user is in create a file there.
    Tutamac k(CreateFileW(u.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, paylasimHepsi, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_ATTRIBUTE_TAG_INFO etiket;
    if (!k || !GetFileInformationByHandleEx(k.get(), FileAttributeTagInfo, &etiket, sizeof etiket)) {
        return hata("open", yol);
    }
    if (etiket.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return bagHatasi("open", yol);
    if (!(etiket.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return hata("open", yol, ERROR_DIRECTORY);
    DWORD gereken = 0;
    GetKernelObjectSecurity(k.get(), DACL_SECURITY_INFORMATION, nullptr, 0, &gereken);
    std::string tanim(gereken, '\0');
    BOOL var = FALSE, varsayilan = FALSE;
    PACL liste = nullptr;
    if (!gereken || !GetKernelObjectSecurity(k.get(), DACL_SECURITY_INFORMATION, tanim.data(), gereken, &gereken) ||
        !GetSecurityDescriptorDacl(tanim.data(), &var, &liste, &varsayilan)) {
        return hata("getacl", yol);
    }
    const Hata herkes = Hata::yeni("acl " + std::string(yol) + ": users may create files in the folder");
    if (!var || !liste) return herkes;  // no DACL: everyone may do anything
    constexpr WELL_KNOWN_SID_TYPE herkesinGruplari[] = {WinBuiltinUsersSid, WinAuthenticatedUserSid, WinWorldSid,
                                                       WinInteractiveSid};
    constexpr ACCESS_MASK ekleme = FILE_ADD_FILE | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
    for (DWORD i = 0; i < liste->AceCount; ++i) {
        ACE_HEADER* g = nullptr;
        if (!GetAce(liste, i, reinterpret_cast<void**>(&g))) return hata("getacl", yol);
        if (g->AceType != ACCESS_ALLOWED_ACE_TYPE || (g->AceFlags & INHERIT_ONLY_ACE)) continue;
        const auto* izin = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(g);
        if (!(izin->Mask & ekleme)) continue;
        for (const WELL_KNOWN_SID_TYPE grup : herkesinGruplari) {
            if (IsWellKnownSid(const_cast<DWORD*>(&izin->SidStart), grup)) return herkes;
        }
    }
    return {};
}

Sonuc<std::string> Win32Sistem::mutlakYol(std::string_view yol) {
    const std::wstring g = genis(yol);
    const DWORD gerek = GetFullPathNameW(g.c_str(), 0, nullptr, nullptr);
    if (gerek == 0) return {{}, hata("abs", yol)};
    std::wstring tam(gerek, L'\0');
    const DWORD n = GetFullPathNameW(g.c_str(), gerek, tam.data(), nullptr);
    if (n == 0 || n >= gerek) return {{}, hata("abs", yol)};
    tam.resize(n);
    return {dar(tam), {}};
}

std::optional<std::string> Win32Sistem::geciciKlasor() {
    // For SYSTEM, GetTempPathW gives C:\Windows\Temp, where every user may create
    // files; GetTempPath2W (Windows 11, and 10 with the updates of 2025) gives it
    // C:\Windows\SystemTemp instead, and everyone else what GetTempPathW gives.
    // Without it, SYSTEM takes the LocalAppData of its own profile, which only
    // SYSTEM and the Administrators may write.
    using Islev = DWORD(WINAPI*)(DWORD, LPWSTR);
    auto gecici = reinterpret_cast<Islev>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    if (!gecici) {
        if (sistemHesabi()) return bilinenKlasor(BilinenKlasor::yerelUygulamaVerisi);
        gecici = GetTempPathW;
    }
    wchar_t tampon[MAX_PATH + 2];
    const DWORD n = gecici(static_cast<DWORD>(std::size(tampon)), tampon);
    if (n == 0 || n >= std::size(tampon)) return std::nullopt;
    return dar(tampon, n);
}

std::optional<std::string> Win32Sistem::bilinenKlasor(BilinenKlasor k) {
    wchar_t tampon[MAX_PATH];
    if (k == BilinenKlasor::windows) {
        // The system's own record, not the environment's SystemRoot.
        const UINT n = GetSystemWindowsDirectoryW(tampon, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return std::nullopt;
        return dar(tampon, n);
    }
    if (k == BilinenKlasor::programDosyalari) {
        // FOLDERID_ProgramFiles of a 64-bit process is this machine-wide value
        // (the environment's ProgramFiles is a copy the user can change); read
        // here, it spares shell32 and all it loads.
        DWORD boyut = sizeof tampon;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir",
                         RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, tampon, &boyut) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return dar(tampon, wcsnlen(tampon, std::size(tampon)));
    }
    // FOLDERID_LocalAppData through its CSIDL form, which fills a buffer and so
    // needs no COM allocator.
    using Islev = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    const auto shGetFolderPathW = sistemIslevi<Islev>(L"shell32.dll", "SHGetFolderPathW");
    if (!shGetFolderPathW ||
        shGetFolderPathW(nullptr, 0x1c /* CSIDL_LOCAL_APPDATA */ | 0x4000 /* CSIDL_FLAG_DONT_VERIFY */, nullptr, 0,
                         tampon) != S_OK) {
        return std::nullopt;
    }
    return dar(tampon, wcsnlen(tampon, std::size(tampon)));
}

Win32Sistem::Win32Sistem() {
    // Opened now, letting others read it only: from here on nobody writes, renames
    // or deletes what it will copy as the kept uninstaller. Before, another file
    // could have been put at the path (the loader lets the running image be
    // renamed): the file held must be proven to be the image itself.
    const Sonuc<std::string> yol = programYolu();
    programKimligi_ = yol.hata;
    if (yol.hata) return;
    const char* islem = "open";
    program_ = Tutamac(CreateFileW(uzunYol(yol.deger).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (program_) {
        islem = "mmap";
        LARGE_INTEGER boyut;
        const Tutamac esleme(CreateFileMappingW(program_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (GetFileSizeEx(program_.get(), &boyut) && esleme &&
            (programGorunumu_ = MapViewOfFile(esleme.get(), FILE_MAP_READ, 0, 0, 0))) {
            programBoyutu_ = static_cast<size_t>(boyut.QuadPart);
            // The image's current name against the held file's, both from the same
            // call, so in the same form (a device path on Windows, \??\C:\... under
            // Wine); exact, as a folder may tell letter case apart. Wine reports the
            // name a mapping was opened by, not its current one: the files
            // themselves are compared too (the image view first), which Wine does
            // by inode.
            void* goruntu = GetModuleHandleW(nullptr);
            void* gorunum = const_cast<void*>(programGorunumu_);
            const std::unique_ptr<wchar_t[]> ad(new wchar_t[2 * 32768]);
            wchar_t* const goruntuAdi = ad.get();
            wchar_t* const gorunumAdi = goruntuAdi + 32768;
            const DWORD n = K32GetMappedFileNameW(GetCurrentProcess(), goruntu, goruntuAdi, 32768);
            if (n && K32GetMappedFileNameW(GetCurrentProcess(), gorunum, gorunumAdi, 32768) == n &&
                wmemcmp(goruntuAdi, gorunumAdi, n) == 0 && NtAreMappedFilesTheSame(goruntu, gorunum) >= 0) {
                return;
            }
            programKimligi_ = Hata::yeni("identity " + yol.deger + ": not the file of the running program");
            return;
        }
    }
    programKimligi_ = hata(islem, yol.deger);
}

Sonuc<std::span<const std::byte>> Win32Sistem::programIcerigi() {
    if (!programGorunumu_) return {{}, programKimligi_};
    return {{static_cast<const std::byte*>(programGorunumu_), programBoyutu_}, {}};
}

Hata Win32Sistem::programKimligi() {
    return programKimligi_;
}

Hata Win32Sistem::yenidenBaslatmadaSil(std::string_view yol) {
    if (!MoveFileExW(genis(yol).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return hata("movefile", yol);
    return {};
}

Sonuc<std::string> Win32Sistem::programYolu() {
    std::wstring tampon(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, tampon.data(), static_cast<DWORD>(tampon.size()));
        if (n == 0) return {{}, Hata::yeni(sistemMesaji(GetLastError()))};
        if (n < tampon.size()) {
            tampon.resize(n);
            return {dar(tampon), {}};
        }
        if (tampon.size() >= 32768) return {{}, Hata::yeni(sistemMesaji(ERROR_INSUFFICIENT_BUFFER))};
        tampon.resize(tampon.size() * 2);
    }
}

void Win32Sistem::ciktiYaz(std::string_view metin) {
    const HANDLE cikti = GetStdHandle(STD_OUTPUT_HANDLE);
    if (cikti == nullptr || cikti == INVALID_HANDLE_VALUE) return;
    hepsiniYaz(cikti, "stdout", reinterpret_cast<const std::byte*>(metin.data()), metin.size());
}

YerelSaat Win32Sistem::yerelSaat() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond, t.wYear, t.wMonth, t.wDay};
}

int64_t Win32Sistem::simdiNs() {
    FILETIME f;
    GetSystemTimePreciseAsFileTime(&f);
    const int64_t yuzNs = (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    return (yuzNs - 116444736000000000LL) * 100;  // from 1601 to 1970, in units of 100 ns
}

std::vector<std::string> Win32Sistem::surecAdlari() {
    std::vector<std::string> adlar;
    surecleriGez([&](const PROCESSENTRY32W& g) {
        adlar.push_back(dar(g.szExeFile, wcsnlen(g.szExeFile, std::size(g.szExeFile))));
    });
    return adlar;
}

bool Win32Sistem::etkilesimliMasaustuVarMi() {
    const auto istasyon = sistemIslevi<decltype(&GetProcessWindowStation)>(L"user32.dll", "GetProcessWindowStation");
    const auto bilgi = sistemIslevi<decltype(&GetUserObjectInformationW)>(L"user32.dll", "GetUserObjectInformationW");
    if (!istasyon || !bilgi) return true;  // cannot tell: as before, a box may be shown
    const HWINSTA ws = istasyon();
    USEROBJECTFLAGS bayraklar{};
    DWORD gereken = 0;
    if (!ws || !bilgi(ws, UOI_FLAGS, &bayraklar, sizeof bayraklar, &gereken)) return true;
    return (bayraklar.dwFlags & WSF_VISIBLE) != 0;
}

int Win32Sistem::mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) {
    const auto messageBoxW = sistemIslevi<decltype(&MessageBoxW)>(L"user32.dll", "MessageBoxW");
    if (!messageBoxW) return 0;
    return messageBoxW(nullptr, genis(metin).c_str(), genis(baslik).c_str(), stil);
}

YukseltmeSonucu Win32Sistem::yoneticiOlarakCalistir(std::string_view program, std::string_view parametreler) {
    using Durum = YukseltmeSonucu::Durum;
    // Called with the program's own record, laid out as SHELLEXECUTEINFOW (checked above).
    const auto shellExecuteExW = sistemIslevi<BOOL(WINAPI*)(shellExecuteInfo*)>(L"shell32.dll", "ShellExecuteExW");
    // The verb may be carried out by a shell extension through COM: initialised
    // first, as ShellExecuteEx's documentation asks, for this thread and for the
    // rest of the process (it is asked once).
    using CoInitializeExIslevi = HRESULT(WINAPI*)(LPVOID, DWORD);
    if (const auto coInitializeEx = sistemIslevi<CoInitializeExIslevi>(L"ole32.dll", "CoInitializeEx")) {
        coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    const std::wstring dosya = genis(program);
    const std::wstring param = genis(parametreler);
    shellExecuteInfo bilgi{};
    bilgi.cbSize = sizeof bilgi;
    // This thread has no message loop: the start completes before the call returns.
    // The shell shows no box of its own for a failure: the installer's box says it.
    bilgi.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    bilgi.lpVerb = L"runas";
    bilgi.lpFile = dosya.c_str();
    bilgi.lpParameters = param.c_str();
    bilgi.nShow = SW_SHOWNORMAL;
    Durum durum = Durum::baslamadi;
    const char* islem = "runas";
    DWORD kod = 0;
    if (!shellExecuteExW || !shellExecuteExW(&bilgi)) {
        kod = GetLastError();
        if (kod == ERROR_CANCELLED) return {Durum::reddedildi};
    } else {
        // An executable started through a verb always makes a process; Windows
        // names no case of that without a handle, so its outcome would be unknown.
        if (!bilgi.hProcess) return {Durum::tutamacYok};
        const Tutamac surec(bilgi.hProcess);
        durum = Durum::beklenemedi;
        islem = "wait";
        if (WaitForSingleObject(surec.get(), INFINITE) == WAIT_OBJECT_0) {
            durum = Durum::kodYok;
            islem = "exitcode";
            if (GetExitCodeProcess(surec.get(), &kod)) return {Durum::bitti, kod};
        }
        kod = GetLastError();
    }
    return {durum, 0, hata(islem, program, kod)};
}

bool Win32Sistem::msiUrunuVarMi(std::string_view yukseltmeKodu) {
    // Windows Installer keeps a machine's UpgradeCodes under this key, each in its
    // packed form: without it there is no product, and msi.dll (which loads much
    // of the system with it) stays unloaded. With it, msi.dll has the last word.
    const std::wstring kod = genis(yukseltmeKodu);
    if (kod.size() != 38) return false;
    std::wstring paketli;
    for (const auto& [bas, uzunluk] : {std::pair{1, 8}, {10, 4}, {15, 4}}) {
        paketli.append(kod.rbegin() + (38 - bas - uzunluk), kod.rbegin() + (38 - bas));
    }
    for (size_t i = 20; i < 37; i += 2) {
        if (kod[i] == L'-') ++i;
        paketli += kod[i + 1];
        paketli += kod[i];
    }
    Anahtar a;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      (L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes\\" + paketli).c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, a.adres()) != ERROR_SUCCESS) {
        return false;
    }
    using Islev = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);
    const auto bul = sistemIslevi<Islev>(L"msi.dll", "MsiEnumRelatedProductsW");
    wchar_t urun[39];
    return bul && bul(kod.c_str(), 0, 0, urun) == ERROR_SUCCESS;
}

Hata Win32Sistem::surecBaslat(std::string_view program, std::string_view parametreler) {
    // The handles it is given to wait on: this process, and the run that started
    // this one where that holds the lock. Inherited through a list, so that no
    // other inheritable handle (a deployment agent's pipe) stays open in it.
    HANDLE devir[2];
    DWORD n = 0;
    Tutamac ben;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), ben.adres(), SYNCHRONIZE, TRUE,
                        0)) {
        devir[n++] = ben.get();
    }
    if (ustSurec_) devir[n++] = ustSurec_.get();
    SIZE_T boyut = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &boyut);
    std::string alan(boyut, '\0');
    const auto liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(alan.data());
    STARTUPINFOEXW bilgi{};
    bilgi.StartupInfo.cb = sizeof bilgi.StartupInfo;
    DWORD bayraklar = CREATE_BREAKAWAY_FROM_JOB;
    const bool listeVar = n && InitializeProcThreadAttributeList(liste, 1, 0, &boyut);
    if (listeVar && UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, devir, n * sizeof(HANDLE),
                                              nullptr, nullptr)) {
        bilgi.StartupInfo.cb = sizeof bilgi;
        bilgi.lpAttributeList = liste;
        bayraklar |= EXTENDED_STARTUPINFO_PRESENT;
    }
    if (!bilgi.lpAttributeList) n = 0;
    std::string satir = "\"" + std::string(program) + "\" " + std::string(parametreler);
    for (DWORD i = 0; i < n; ++i) satir += bicimle(" /bekle=%d", {reinterpret_cast<uintptr_t>(devir[i])});
    std::wstring genisSatir = genis(satir);
    // Its current folder is the system's: one it inherited could be the folder
    // that it is to remove, held open by it.
    wchar_t sistemKlasoru[MAX_PATH];
    const UINT k = GetSystemDirectoryW(sistemKlasoru, MAX_PATH);
    PROCESS_INFORMATION surec{};
    BOOL basladi;
    // A job that does not let its processes go refuses the start with "access denied".
    while (!(basladi = CreateProcessW(genis(program).c_str(), genisSatir.data(), nullptr, nullptr, n != 0, bayraklar,
                                      nullptr, k && k < MAX_PATH ? sistemKlasoru : nullptr, &bilgi.StartupInfo,
                                      &surec)) &&
           GetLastError() == ERROR_ACCESS_DENIED && (bayraklar & CREATE_BREAKAWAY_FROM_JOB)) {
        bayraklar &= ~CREATE_BREAKAWAY_FROM_JOB;
    }
    const DWORD kod = GetLastError();
    if (listeVar) DeleteProcThreadAttributeList(liste);
    if (!basladi) return hata("exec", program, kod);
    CloseHandle(surec.hThread);
    CloseHandle(surec.hProcess);
    return {};
}

Hata Win32Sistem::surecleriBekle(std::span<const uint64_t> tutamaclar) {
    HANDLE h[MAXIMUM_WAIT_OBJECTS];
    const DWORD n = static_cast<DWORD>(std::min<size_t>(tutamaclar.size(), MAXIMUM_WAIT_OBJECTS));
    for (DWORD i = 0; i < n; ++i) h[i] = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(tutamaclar[i]));
    if (WaitForMultipleObjects(n, h, TRUE, INFINITE) == WAIT_FAILED) return hata("wait", "/bekle");
    return {};
}

void Win32Sistem::bekle(uint32_t ms) {
    Sleep(ms);
}

// --- One run at a time, and a run that must end at once ---

namespace {

// The security of the lock and of its holder's mark: authenticated users
// (S-1-5-11), among them SYSTEM, may wait on them and nothing more, so that a
// lock made by a SYSTEM run serves a user's run too, and a user's copy of the
// name cannot be changed by others. Self-relative, laid out as Windows reads it.
struct KilitGuvenligi {
    SECURITY_DESCRIPTOR_RELATIVE tanim;
    ACL liste;
    ACE_HEADER izinBasligi;
    ACCESS_MASK izin;
    SID kimlik;  // with its one sub-authority
};
static_assert(sizeof(KilitGuvenligi) == 48 && offsetof(KilitGuvenligi, kimlik) == 36);
const KilitGuvenligi kilitGuvenligi{
    {SECURITY_DESCRIPTOR_REVISION, 0, SE_DACL_PRESENT | SE_SELF_RELATIVE, 0, 0, 0, offsetof(KilitGuvenligi, liste)},
    {ACL_REVISION, 0, sizeof(KilitGuvenligi) - offsetof(KilitGuvenligi, liste), 1, 0},
    {ACCESS_ALLOWED_ACE_TYPE, 0, sizeof(KilitGuvenligi) - offsetof(KilitGuvenligi, izinBasligi)},
    SYNCHRONIZE,
    {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_AUTHENTICATED_USER_RID}},
};

SECURITY_ATTRIBUTES kilitNitelikleri() {
    return {sizeof(SECURITY_ATTRIBUTES), const_cast<KilitGuvenligi*>(&kilitGuvenligi), FALSE};
}

// The name of the lock in the namespace that every logon session shares, or with
// a process id, the name of that process's mark that it holds the lock.
std::wstring genelAd(std::string_view ad, DWORD surec = 0) {
    return genis(bicimle(surec ? "Global\\%s-%d" : "Global\\%s", {ad, surec}));
}

}  // namespace

Win32Sistem::~Win32Sistem() {
    // Should Windows refuse the release through a handle that may only wait, the
    // lock is given up when the process ends, and the next run finds it abandoned.
    if (kilitSahibi_) ReleaseMutex(kilit_.get());
}

KilitSonucu Win32Sistem::kilitAl(std::string_view ad, uint32_t beklemeMs) {
    SECURITY_ATTRIBUTES nitelik = kilitNitelikleri();
    // Made, or opened, asking only to wait on it: that is what its security grants.
    if (!kilit_) kilit_ = Tutamac(CreateMutexExW(&nitelik, genelAd(ad).c_str(), 0, SYNCHRONIZE));
    if (!kilit_) {
        // The name holds something this process may not wait on: as good as held.
        Sleep(beklemeMs);
        return KilitSonucu::dolu;
    }
    const DWORD sonuc = WaitForSingleObject(kilit_.get(), beklemeMs);
    if (sonuc != WAIT_OBJECT_0 && sonuc != WAIT_ABANDONED) return KilitSonucu::dolu;
    kilitSahibi_ = true;
    sahipIsareti_ = Tutamac(
        CreateEventExW(&nitelik, genelAd(ad, GetCurrentProcessId()).c_str(), CREATE_EVENT_MANUAL_RESET, SYNCHRONIZE));
    return sonuc == WAIT_ABANDONED ? KilitSonucu::terkedilmis : KilitSonucu::alindi;
}

bool Win32Sistem::ustSurecKilitSahibiMi(std::string_view ad) {
    // The parent as Windows recorded it when it made this process (the process
    // that asked for the elevation, not the service that carried it out), never
    // one named on the command line.
    const DWORD ben = GetCurrentProcessId();
    DWORD ust = 0;
    surecleriGez([&](const PROCESSENTRY32W& g) {
        if (g.th32ProcessID == ben) ust = g.th32ParentProcessID;
    });
    if (!ust) return false;
    // Opened before its mark is looked for: a process that holds the mark then
    // was alive, waiting for this one, when it was opened (its id cannot have
    // passed to another process in between). Inheritable, for surecBaslat; where
    // it cannot be opened (another user's process), it is not handed on.
    Tutamac surec(OpenProcess(SYNCHRONIZE, TRUE, ust));
    const Tutamac isaret(OpenEventW(SYNCHRONIZE, FALSE, genelAd(ad, ust).c_str()));
    if (!isaret) return false;
    ustSurec_ = std::move(surec);
    return true;
}

void Win32Sistem::yonlendirmeGuveniIste() {
    // PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY with EnforceRedirectionTrust.
    // Only the policy read back counts: older systems refuse it, and Wine answers
    // both calls with success and leaves the buffer as it was.
    DWORD istenen = 1, okunan = 0;
    SetProcessMitigationPolicy(ProcessRedirectionTrustPolicy, &istenen, sizeof istenen);
    yonlendirmeGuveni_ =
        GetProcessMitigationPolicy(GetCurrentProcess(), ProcessRedirectionTrustPolicy, &okunan, sizeof okunan) &&
        (okunan & 1);
}

void Win32Sistem::acilCikisHazirla(std::string_view logDosyasi, bool sessiz, LogKurali kural) {
    const std::wstring yol = logDosyasi.empty() ? std::wstring() : uzunYol(logDosyasi);
    acilCikisYeri(yol.c_str(), yol.size(), sessiz, kural);
}

}  // namespace vornik
