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
#include <winternl.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "../kurulum.h"

namespace vornik {

namespace {

// Set aside at start: memory may be gone when they are needed.
wchar_t* logYolu = nullptr;  // in NT's form, \??\...
size_t logYoluUzunlugu = 0;
HANDLE logTutamaci = nullptr;
bool sessizCikis = false;
LogKurali cikisKurali = LogKurali::olagan;
// The account the process runs as: a TOKEN_USER with its SID.
alignas(TOKEN_USER) BYTE hesap[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];

PSID hesapSid() {
    return reinterpret_cast<const TOKEN_USER*>(hesap)->User.Sid;
}

// Whether the file's owner is this run's account, SYSTEM or the Administrators:
// a file that another user made is theirs to read and change, and an oplock they
// hold on it would hold the run. Read through the handle into a buffer of its own.
bool sahibiGuvenilir(HANDLE dosya) {
    alignas(8) BYTE tanim[32 + SECURITY_MAX_SID_SIZE];  // the descriptor holds the owner only
    DWORD gereken;
    PSID sahip = nullptr;
    BOOL varsayilan;
    if (!GetKernelObjectSecurity(dosya, OWNER_SECURITY_INFORMATION, tanim, sizeof tanim, &gereken) ||
        !GetSecurityDescriptorOwner(tanim, &sahip, &varsayilan) || !sahip) {
        return false;
    }
    return IsWellKnownSid(sahip, WinLocalSystemSid) || IsWellKnownSid(sahip, WinBuiltinAdministratorsSid) ||
           (hesapSid() && EqualSid(sahip, hesapSid()));
}

// Whether the unelevated token linked to this process's may create files in the
// folder held open (with READ_CONTROL): a folder where the user could have made
// the same file. A process whose token is not the elevated half of a pair has
// its user's own rights (UAC off, a standard user, SYSTEM): true.
bool bagliJetonEkleyebilir(HANDLE klasor) {
    TOKEN_ELEVATION_TYPE tur;
    DWORD n;
    if (!GetTokenInformation(GetCurrentProcessToken(), TokenElevationType, &tur, sizeof tur, &n)) return false;
    if (tur != TokenElevationTypeFull) return true;
    // An identification token, which AccessCheck takes as it is.
    TOKEN_LINKED_TOKEN bagli{};
    if (!GetTokenInformation(GetCurrentProcessToken(), TokenLinkedToken, &bagli, sizeof bagli, &n)) return false;
    alignas(8) BYTE tanim[8192];  // the folder's owner, group and DACL
    GENERIC_MAPPING eslem{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET ayricaliklar;
    DWORD ayricalikBoyu = sizeof ayricaliklar, verilen = 0;
    BOOL izin = FALSE;
    const bool tamam =
        GetKernelObjectSecurity(klasor, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                            DACL_SECURITY_INFORMATION,
                                tanim, sizeof tanim, &n) &&
        AccessCheck(tanim, bagli.LinkedToken, FILE_ADD_FILE, &eslem, &ayricaliklar, &ayricalikBoyu, &verilen, &izin);
    CloseHandle(bagli.LinkedToken);
    return tamam && izin;
}

// The security yoneticiGuvenligi gives: two entries, each granting FILE_ALL_ACCESS.
struct YoneticiGuvenligi {
    SECURITY_DESCRIPTOR_RELATIVE tanim;
    ACL liste;
    ACE_HEADER sistemBasligi;
    ACCESS_MASK sistemIzni;
    SID sistem;  // S-1-5-18, one sub-authority
    ACE_HEADER yoneticiBasligi;
    ACCESS_MASK yoneticiIzni;
    SID yoneticiler;  // S-1-5-32-544, two sub-authorities: the second follows
    DWORD yoneticilerIkinci;
};
static_assert(sizeof(YoneticiGuvenligi) == 72 && offsetof(YoneticiGuvenligi, yoneticiBasligi) == 48);
constexpr YoneticiGuvenligi yoneticiGuvenligiYap(BYTE kalitim) {
    return {
        {SECURITY_DESCRIPTOR_REVISION, 0, SE_DACL_PRESENT | SE_DACL_PROTECTED | SE_SELF_RELATIVE, 0, 0, 0,
         offsetof(YoneticiGuvenligi, liste)},
        {ACL_REVISION, 0, sizeof(YoneticiGuvenligi) - offsetof(YoneticiGuvenligi, liste), 2, 0},
        {ACCESS_ALLOWED_ACE_TYPE, kalitim, offsetof(YoneticiGuvenligi, yoneticiBasligi) - offsetof(YoneticiGuvenligi, sistemBasligi)},
        FILE_ALL_ACCESS,
        {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID}},
        {ACCESS_ALLOWED_ACE_TYPE, kalitim, sizeof(YoneticiGuvenligi) - offsetof(YoneticiGuvenligi, yoneticiBasligi)},
        FILE_ALL_ACCESS,
        {SID_REVISION, 2, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID}},
        DOMAIN_ALIAS_RID_ADMINS,
    };
}
const YoneticiGuvenligi dosyaGuvenligi = yoneticiGuvenligiYap(0);
const YoneticiGuvenligi klasorGuvenligi = yoneticiGuvenligiYap(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);

// The run's last two lines; their time stamps are filled in when written.
constexpr char sonSatirlar[] =
    "00:00:00 iç hata: bellek yetmedi ya da program bir iç sınıra takıldı; çalışma durduruldu\n"
    "00:00:00 çıkış kodu: 1603\n";
constexpr size_t ikinciSatir = std::string_view(sonSatirlar).find('\n') + 1;
// Before them, on standard output, when the log was refused for an oplock.
constexpr char oplokSatiri[] =
    "00:00:00 LOG HATASI: başka bir süreç log dosyasında oplock tutuyor; son satırlar yalnızca burada\n";
static_assert(cikisIcHata == 1603);

}  // namespace

PSECURITY_DESCRIPTOR yoneticiGuvenligi(bool klasor) {
    return const_cast<YoneticiGuvenligi*>(klasor ? &klasorGuvenligi : &dosyaGuvenligi);
}

void surecAyarla() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    _set_error_mode(_OUT_TO_STDERR);
    DWORD n;
    if (!GetTokenInformation(GetCurrentProcessToken(), TokenUser, hesap, sizeof hesap, &n)) {
        reinterpret_cast<TOKEN_USER*>(hesap)->User.Sid = nullptr;
    }
}

bool sistemHesabi() {
    return hesapSid() && IsWellKnownSid(hesapSid(), WinLocalSystemSid);
}

void ntBiciminde(wchar_t* yol, size_t uzunluk) {
    if (uzunluk >= 4 && yol[0] == L'\\' && yol[1] == L'\\' && (yol[2] == L'?' || yol[2] == L'.') && yol[3] == L'\\') {
        yol[1] = yol[2] = L'?';
    }
}

NTSTATUS logAc(const wchar_t* yol, size_t uzunluk, LogKurali kural, HANDLE* sonuc) {
    const bool kullaniciKlasoru = kural == LogKurali::kullaniciKlasoru;
    constexpr int oplokDenemeleri = 5;       // opens again after the first
    constexpr DWORD oplokAraligiMs = 200;    // between them: about a second in all
    *sonuc = nullptr;
    size_t ad = uzunluk;  // where the file's name starts
    while (ad > 0 && yol[ad - 1] != L'\\') --ad;
    if (ad < 5 || ad == uzunluk) return static_cast<NTSTATUS>(0xC0000033L);  // STATUS_OBJECT_NAME_INVALID
    // The folder as its path leads (a temporary folder may lie behind a link), the
    // file by its name in it, as itself.
    UNICODE_STRING u{static_cast<USHORT>(ad * sizeof(wchar_t)), static_cast<USHORT>(ad * sizeof(wchar_t)),
                     const_cast<PWSTR>(yol)};
    OBJECT_ATTRIBUTES oa;
    InitializeObjectAttributes(&oa, &u, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    IO_STATUS_BLOCK io;
    HANDLE klasor;
    NTSTATUS st = NtCreateFile(&klasor, FILE_TRAVERSE | SYNCHRONIZE | (kullaniciKlasoru ? READ_CONTROL : 0), &oa, &io,
                               nullptr, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                               FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (st < 0) return st;
    if (kullaniciKlasoru && !bagliJetonEkleyebilir(klasor)) {
        CloseHandle(klasor);
        return durumKULLANICI_KLASORU_DEGIL;
    }
    u.Buffer = const_cast<PWSTR>(yol + ad);
    u.Length = u.MaximumLength = static_cast<USHORT>((uzunluk - ad) * sizeof(wchar_t));
    InitializeObjectAttributes(&oa, &u, OBJ_CASE_INSENSITIVE, klasor,
                               kural == LogKurali::yalnizYoneticiler ? yoneticiGuvenligi(false) : nullptr);
    // Should another process hold an oplock on the file, the open does not wait
    // for its break, but reports it (STATUS_OPLOCK_BREAK_IN_PROGRESS, a success)
    // and the first write would wait for the holder's acknowledgement, which a
    // user's process may never give. The file is closed unwritten and opened
    // again a few times within about a second (the indexer or a backup agent
    // lets go at once); then it is refused.
    HANDLE h = nullptr;
    for (int deneme = 0;; ++deneme) {
        st = NtCreateFile(&h, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE, &oa, &io, nullptr,
                          FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN_IF,
                          FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT |
                              FILE_COMPLETE_IF_OPLOCKED,
                          nullptr, 0);
        if (st != durumOPLOCK_KIRILIYOR) break;
        CloseHandle(h);
        h = nullptr;
        if (deneme == oplokDenemeleri) break;
        Sleep(oplokAraligiMs);
    }
    CloseHandle(klasor);
    if (st < 0 || !h) return st;
    // A link or a second name planted there is refused, not written through; so is
    // a file someone else made, unless this open made it.
    BY_HANDLE_FILE_INFORMATION b;
    if (!GetFileInformationByHandle(h, &b) || (b.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        b.nNumberOfLinks > 1 || (io.Information != FILE_CREATED && !sahibiGuvenilir(h))) {
        CloseHandle(h);
        return static_cast<NTSTATUS>(0xC0000022L);  // STATUS_ACCESS_DENIED
    }
    *sonuc = h;
    return st;
}

void acilCikisYeri(const wchar_t* yol, size_t uzunluk, bool sessiz, LogKurali kural) {
    sessizCikis = sessiz;
    cikisKurali = kural;
    std::free(logYolu);
    logYoluUzunlugu = 0;
    logYolu = static_cast<wchar_t*>(std::malloc((uzunluk + 1) * sizeof(wchar_t)));
    if (!logYolu) return;
    std::memcpy(logYolu, yol, uzunluk * sizeof(wchar_t));
    logYolu[uzunluk] = L'\0';
    ntBiciminde(logYolu, uzunluk);
    logYoluUzunlugu = uzunluk;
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
    // The log as the run has it open; before it is, by its path, opened as the run
    // opens it. Refused for another process's oplock, the lines go to standard
    // output instead, after a line that says so.
    HANDLE dosya = logTutamaci;
    if (!dosya && logYolu && logAc(logYolu, logYoluUzunlugu, cikisKurali, &dosya) == durumOPLOCK_KIRILIYOR && !dosya) {
        char not_[sizeof oplokSatiri];
        std::memcpy(not_, oplokSatiri, sizeof not_);
        std::memcpy(not_, satirlar, 8);
        const HANDLE cikti = GetStdHandle(STD_OUTPUT_HANDLE);
        if (cikti && cikti != INVALID_HANDLE_VALUE) {
            WriteFile(cikti, not_, sizeof not_ - 1, &yazilan, nullptr);
            if (!sessizCikis) WriteFile(cikti, satirlar, uzunluk, &yazilan, nullptr);
        }
    }
    if (dosya) WriteFile(dosya, satirlar, uzunluk, &yazilan, nullptr);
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
