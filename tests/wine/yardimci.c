/* A small Windows program that the end-to-end tests start under Wine.
 *
 *   yardimci ortam AD=DEGER... -- PROGRAM [ARGUMAN...]
 *       sets environment variables, runs PROGRAM with the same standard
 *       handles, and exits with its exit code (Wine takes ProgramFiles, TEMP
 *       and the like from its registry, not from the Unix environment).
 *       Every program it runs has its whole exit code written to standard
 *       error as "yardimci: kod N" (Wine hands Unix only its low 8 bits).
 *   yardimci bekle DUR_DOSYASI [KILITLI_DOSYA...]
 *       stays running until DUR_DOSYASI exists, holding each KILITLI_DOSYA
 *       open without sharing; writes HAZIR_DOSYASI=DUR_DOSYASI.hazir once set.
 *       Copied under other names, it stands in for Alphacam.
 *   yardimci mesaj KOD
 *       prints the system's text for an error code, as the installer asks for it.
 *   yardimci istasyon PROGRAM [ARGUMAN...]
 *       runs PROGRAM on the desktop of a new window station that is not
 *       visible, as a service's or SYSTEM's would be, and exits with its code.
 *   yardimci satir PROGRAM SATIR
 *       runs PROGRAM with the command line "PROGRAM" SATIR exactly as given (as
 *       typed at a prompt, quotes and all), and exits with its exit code.
 *   yardimci kilit AD DUR_DOSYASI [birakma]
 *       holds the mutex Global\AD until DUR_DOSYASI exists, as a run of the
 *       installer would; with birakma, ends without releasing it, as a killed
 *       run does. Writes DUR_DOSYASI.hazir once it holds it.
 *   yardimci yenidenbaslatmada YOL...
 *       has Windows remove each YOL when it next starts (MoveFileEx), as a
 *       removal by the installer's uninstaller, or another program, leaves it.
 *   yardimci oplok DOSYA DUR_DOSYASI
 *       holds a read-write-handle oplock on DOSYA until DUR_DOSYASI exists and
 *       never acknowledges its break, as a user holding up another's open would;
 *       writes DUR_DOSYASI.hazir once it holds it. For the check on a real
 *       Windows: Wine grants no oplocks (exit 104).
 *   yardimci kisitli PROGRAM [ARGUMAN...]
 *       runs PROGRAM with this process's token, the Administrators group made
 *       deny-only: a run without administrator rights (Wine's default token has
 *       them), as a standard user's or an elevated copy's with UAC off.
 *   yardimci takas PROGRAM YENI_AD SAHTE [ARGUMAN...]
 *       starts PROGRAM suspended, renames its file to YENI_AD and copies SAHTE
 *       to its path before it runs a single instruction, as a user who can
 *       write the folder could while the program starts; then lets it run.
 *   yardimci hicbirsey
 *       does nothing: the baseline for timing.
 */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static int calistir_ile(int ilk, int argc, wchar_t **argv, wchar_t *masaustu, HANDLE jeton, DWORD bayrak,
                        const wchar_t *yeni_ad, const wchar_t *sahte) {
    /* Rebuild the command line of the program, quoting every argument. */
    static wchar_t satir[32768];
    satir[0] = 0;
    for (int k = ilk; k < argc; ++k) {
        wcscat(satir, L"\"");
        wcscat(satir, argv[k]);
        wcscat(satir, k + 1 < argc ? L"\" " : L"\"");
    }
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.lpDesktop = masaustu;
    PROCESS_INFORMATION pi;
    if (jeton ? !CreateProcessAsUserW(jeton, argv[ilk], satir, NULL, NULL, TRUE, bayrak, NULL, NULL, &si, &pi)
              : !CreateProcessW(argv[ilk], satir, NULL, NULL, TRUE, bayrak, NULL, NULL, &si, &pi)) {
        return 101;
    }
    if (yeni_ad && (!MoveFileW(argv[ilk], yeni_ad) || !CopyFileW(sahte, argv[ilk], TRUE))) {
        TerminateProcess(pi.hProcess, 1);
        return 107;
    }
    if (bayrak & CREATE_SUSPENDED) ResumeThread(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD kod = 102;
    GetExitCodeProcess(pi.hProcess, &kod);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    fwprintf(stderr, L"yardimci: kod %lu\n", kod);
    return (int)kod;
}

static int calistir(int ilk, int argc, wchar_t **argv, wchar_t *masaustu) {
    return calistir_ile(ilk, argc, argv, masaustu, NULL, 0, NULL, NULL);
}

static int kisitli(int argc, wchar_t **argv) {
    if (argc < 3) return 100;
    HANDLE jeton, kisitli_jeton;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID yoneticiler;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &jeton) ||
        !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &yoneticiler)) {
        return 103;
    }
    SID_AND_ATTRIBUTES reddedilen = {yoneticiler, 0};
    if (!CreateRestrictedToken(jeton, 0, 1, &reddedilen, 0, NULL, 0, NULL, &kisitli_jeton)) return 104;
    return calistir_ile(2, argc, argv, NULL, kisitli_jeton, 0, NULL, NULL);
}

static int takas(int argc, wchar_t **argv) {
    if (argc < 5) return 100;
    /* The program's own arguments follow its path: YENI_AD and SAHTE are taken out. */
    wchar_t *yeni_ad = argv[3], *sahte = argv[4];
    argv[4] = argv[2];
    return calistir_ile(4, argc, argv, NULL, NULL, CREATE_SUSPENDED, yeni_ad, sahte);
}

static int satir(int argc, wchar_t **argv) {
    if (argc < 4) return 100;
    static wchar_t komut[32768];
    swprintf(komut, 32768, L"\"%ls\" %ls", argv[2], argv[3]);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(argv[2], komut, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) return 101;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD kod = 102;
    GetExitCodeProcess(pi.hProcess, &kod);
    fwprintf(stderr, L"yardimci: kod %lu\n", kod);
    return (int)kod;
}

static int hazir_yaz(const wchar_t *dur) {
    wchar_t hazir[4096];
    swprintf(hazir, 4096, L"%ls.hazir", dur);
    HANDLE h = CreateFileW(hazir, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

static int kilit(int argc, wchar_t **argv) {
    if (argc < 4) return 100;
    wchar_t ad[1024];
    swprintf(ad, 1024, L"Global\\%ls", argv[2]);
    HANDLE m = CreateMutexW(NULL, FALSE, ad);
    if (!m) return 103;
    if (WaitForSingleObject(m, 60000) != WAIT_OBJECT_0) return 104;
    if (!hazir_yaz(argv[3])) return 105;
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
    if (argc > 4 && !wcscmp(argv[4], L"birakma")) ExitProcess(0);
    ReleaseMutex(m);
    return 0;
}

static int oplok(int argc, wchar_t **argv) {
    if (argc < 4) return 100;
    HANDLE h = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    if (h == INVALID_HANDLE_VALUE) return 103;
    REQUEST_OPLOCK_INPUT_BUFFER girdi = {REQUEST_OPLOCK_CURRENT_VERSION, sizeof girdi,
                                         OPLOCK_LEVEL_CACHE_READ | OPLOCK_LEVEL_CACHE_HANDLE |
                                             OPLOCK_LEVEL_CACHE_WRITE,
                                         REQUEST_OPLOCK_INPUT_FLAG_REQUEST};
    REQUEST_OPLOCK_OUTPUT_BUFFER cikti = {REQUEST_OPLOCK_CURRENT_VERSION, sizeof cikti};
    OVERLAPPED o = {0};
    o.hEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    /* Granted, the request stays pending until the oplock breaks. */
    if (DeviceIoControl(h, FSCTL_REQUEST_OPLOCK, &girdi, sizeof girdi, &cikti, sizeof cikti, NULL, &o) ||
        GetLastError() != ERROR_IO_PENDING) {
        return 104;
    }
    if (!hazir_yaz(argv[3])) return 105;
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
    return 0;
}

static int istasyon(int argc, wchar_t **argv) {
    if (argc < 3) return 100;
    /* user32 only here: imported, it would slow every start of the no-op baseline. */
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (!user32) return 104;
    HWINSTA (WINAPI *olustur)(LPCWSTR, DWORD, ACCESS_MASK, LPSECURITY_ATTRIBUTES) =
        (void *)GetProcAddress(user32, "CreateWindowStationW");
    HWINSTA (WINAPI *simdiki)(void) = (void *)GetProcAddress(user32, "GetProcessWindowStation");
    BOOL (WINAPI *sec)(HWINSTA) = (void *)GetProcAddress(user32, "SetProcessWindowStation");
    HDESK (WINAPI *masaustu)(LPCWSTR, LPCWSTR, DEVMODEW *, DWORD, ACCESS_MASK, LPSECURITY_ATTRIBUTES) =
        (void *)GetProcAddress(user32, "CreateDesktopW");
    if (!olustur || !simdiki || !sec || !masaustu) return 104;
    HWINSTA ws = olustur(L"vornik-gorunmez", 0, WINSTA_ALL_ACCESS, NULL);
    if (!ws) return 104;
    HWINSTA onceki = simdiki();
    if (!sec(ws)) return 105;
    HDESK masa = masaustu(L"Default", NULL, NULL, 0, GENERIC_ALL, NULL);
    sec(onceki);
    if (!masa) return 106;
    return calistir(2, argc, argv, L"vornik-gorunmez\\Default");
}

static int ortam(int argc, wchar_t **argv) {
    int i = 2;
    for (; i < argc && wcscmp(argv[i], L"--") != 0; ++i) {
        wchar_t *esit = wcschr(argv[i], L'=');
        if (!esit) return 100;
        *esit = 0;
        SetEnvironmentVariableW(argv[i], esit[1] ? esit + 1 : NULL);
    }
    if (++i >= argc) return 100;
    return calistir(i, argc, argv, NULL);
}

static int bekle(int argc, wchar_t **argv) {
    if (argc < 3) return 100;
    for (int i = 3; i < argc; ++i) {
        /* "+path": held as an antivirus scan or the indexer holds it, shared with everyone. */
        const int paylasimli = argv[i][0] == L'+';
        HANDLE h = CreateFileW(argv[i] + paylasimli, GENERIC_READ,
                               paylasimli ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return 103;
    }
    hazir_yaz(argv[2]);
    while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
    return 0;
}

static int mesaj(int argc, wchar_t **argv) {
    if (argc < 3) return 100;
    DWORD kod = (DWORD)_wtoi(argv[2]);
    wchar_t metin[1024];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, kod, 0x409, metin, 1024, NULL);
    if (!n) n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, kod, 0, metin, 1024, NULL);
    while (n > 0 && (metin[n - 1] == L'\n' || metin[n - 1] == L'\r')) --n;
    char utf8[4096];
    int m = WideCharToMultiByte(CP_UTF8, 0, metin, (int)n, utf8, sizeof utf8, NULL, NULL);
    DWORD yazilan;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8, (DWORD)m, &yazilan, NULL);
    return 0;
}

static int yenidenbaslatmada(int argc, wchar_t **argv) {
    for (int i = 2; i < argc; ++i) {
        if (!MoveFileExW(argv[i], NULL, MOVEFILE_DELAY_UNTIL_REBOOT)) return 103;
    }
    return 0;
}

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) return 100;
    if (!wcscmp(argv[1], L"ortam")) return ortam(argc, argv);
    if (!wcscmp(argv[1], L"bekle")) return bekle(argc, argv);
    if (!wcscmp(argv[1], L"mesaj")) return mesaj(argc, argv);
    if (!wcscmp(argv[1], L"istasyon")) return istasyon(argc, argv);
    if (!wcscmp(argv[1], L"satir")) return satir(argc, argv);
    if (!wcscmp(argv[1], L"kilit")) return kilit(argc, argv);
    if (!wcscmp(argv[1], L"yenidenbaslatmada")) return yenidenbaslatmada(argc, argv);
    if (!wcscmp(argv[1], L"oplok")) return oplok(argc, argv);
    if (!wcscmp(argv[1], L"kisitli")) return kisitli(argc, argv);
    if (!wcscmp(argv[1], L"takas")) return takas(argc, argv);
    if (!wcscmp(argv[1], L"hicbirsey")) return 0;
    return 100;
}
