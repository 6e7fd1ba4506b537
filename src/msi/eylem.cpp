// The MSI package's custom action, a DLL that Windows Installer loads: runs the
// installed executable with the command line the package hands it
// (CustomActionData), puts every cause line the executable prints on standard
// output into Windows Installer's own log, and turns the exit code into the
// action's result. msiexec can end only with success, a user exit (1602) or a
// failure (1603); the executable is told (/alphacamAcikKodu=) to end a run that
// met a running Alphacam with a code of its own, which becomes the user exit, the
// one outcome a deployment may retry.
#include <windows.h>
// After windows.h, which they need.
#include <msi.h>
#include <msiquery.h>

namespace {

// The code the package gives /alphacamAcikKodu= (src/msi/kurulum.wxs.in).
constexpr DWORD alphacamAcikKodu = 1602;

// One line into the log: as field 1 of a record whose template (field 0) is
// "[1]", since in a template a bracketed path would be read as a property and
// vanish.
void logaYaz(MSIHANDLE kurulum, const wchar_t* metin) {
    const MSIHANDLE kayit = MsiCreateRecord(1);
    if (!kayit) return;
    MsiRecordSetStringW(kayit, 0, L"[1]");
    MsiRecordSetStringW(kayit, 1, metin);
    MsiProcessMessage(kurulum, INSTALLMESSAGE_INFO, kayit);
    MsiCloseHandle(kayit);
}

// A failure of the action itself: "op path: the system's text".
void hatayiYaz(MSIHANDLE kurulum, const wchar_t* islem, const wchar_t* yol, DWORD kod) {
    wchar_t sistem[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, kod, 0, sistem, 512, nullptr);
    for (wchar_t* p = sistem; *p; ++p) {
        if (*p == L'\r' || *p == L'\n') *p = L' ';
    }
    wchar_t metin[2048] = L"neden: ";
    const wchar_t* parcalar[] = {islem, L" ", yol, L": ", sistem};
    for (const wchar_t* parca : parcalar) lstrcpynW(metin + lstrlenW(metin), parca, 2048 - lstrlenW(metin));
    logaYaz(kurulum, metin);
}

// A line of the executable's output ("HH:MM:SS text", UTF-8): a cause line goes
// into the log without its time.
void satiriIlet(MSIHANDLE kurulum, const char* satir, int uzunluk) {
    constexpr int saat = 9;
    if (uzunluk <= saat) return;
    const char* metin = satir + saat;
    const int n = uzunluk - saat;
    auto basliyor = [&](const char* onEk) {
        int i = 0;
        for (; onEk[i]; ++i) {
            if (i >= n || metin[i] != onEk[i]) return false;
        }
        return true;
    };
    // The cause of a run that does not end with 0, and the line of one that had
    // to end at once.
    if (!basliyor("neden: ") && !basliyor("i\xC3\xA7 hata: ")) return;
    wchar_t genis[4096];
    const int m = MultiByteToWideChar(CP_UTF8, 0, metin, n, genis, 4095);
    genis[m] = L'\0';
    logaYaz(kurulum, genis);
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall EklentiEylemi(MSIHANDLE kurulum) {
    // The command line: the program's path in quotes, then its switches.
    wchar_t bos[1] = L"";
    DWORD n = 0;
    if (MsiGetPropertyW(kurulum, L"CustomActionData", bos, &n) != ERROR_MORE_DATA) {
        logaYaz(kurulum, L"neden: CustomActionData yok");
        return ERROR_INSTALL_FAILURE;
    }
    ++n;
    const HANDLE yigin = GetProcessHeap();
    auto* satir = static_cast<wchar_t*>(HeapAlloc(yigin, HEAP_ZERO_MEMORY, (n + 1) * sizeof(wchar_t)));
    auto* program = static_cast<wchar_t*>(HeapAlloc(yigin, HEAP_ZERO_MEMORY, (n + 1) * sizeof(wchar_t)));
    if (!satir || !program || MsiGetPropertyW(kurulum, L"CustomActionData", satir, &n) != ERROR_SUCCESS) {
        logaYaz(kurulum, L"neden: CustomActionData okunamadı");
        return ERROR_INSTALL_FAILURE;
    }
    DWORD i = 1;
    for (; satir[0] == L'"' && satir[i] && satir[i] != L'"'; ++i) program[i - 1] = satir[i];
    if (satir[0] != L'"' || satir[i] != L'"') {
        logaYaz(kurulum, L"neden: CustomActionData programın yoluyla başlamıyor");
        return ERROR_INSTALL_FAILURE;
    }

    // Its standard output into a pipe; the pipe's writing end is all it inherits.
    SECURITY_ATTRIBUTES miras{sizeof miras, nullptr, TRUE};
    HANDLE okunan = nullptr, yazilan = nullptr;
    if (!CreatePipe(&okunan, &yazilan, &miras, 0)) {
        hatayiYaz(kurulum, L"pipe", program, GetLastError());
        return ERROR_INSTALL_FAILURE;
    }
    SetHandleInformation(okunan, HANDLE_FLAG_INHERIT, 0);
    SIZE_T boyut = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &boyut);
    auto* nitelikler = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(yigin, 0, boyut));
    if (!nitelikler || !InitializeProcThreadAttributeList(nitelikler, 1, 0, &boyut) ||
        !UpdateProcThreadAttribute(nitelikler, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &yazilan, sizeof yazilan, nullptr,
                                   nullptr)) {
        hatayiYaz(kurulum, L"attributes", program, GetLastError());
        return ERROR_INSTALL_FAILURE;
    }
    STARTUPINFOEXW baslangic{};
    baslangic.StartupInfo.cb = sizeof baslangic;
    baslangic.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    baslangic.StartupInfo.hStdOutput = yazilan;
    baslangic.StartupInfo.hStdError = yazilan;
    baslangic.lpAttributeList = nitelikler;
    PROCESS_INFORMATION surec{};
    const BOOL basladi =
        CreateProcessW(program, satir, nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, nullptr,
                       nullptr, &baslangic.StartupInfo, &surec);
    const DWORD baslamaHatasi = GetLastError();
    CloseHandle(yazilan);
    DeleteProcThreadAttributeList(nitelikler);
    if (!basladi) {
        CloseHandle(okunan);
        hatayiYaz(kurulum, L"exec", program, baslamaHatasi);
        return ERROR_INSTALL_FAILURE;
    }
    CloseHandle(surec.hThread);

    // Line by line until it closes its output; a line longer than the buffer is
    // cut.
    char tampon[4096];
    int dolu = 0;
    DWORD okunanBayt = 0;
    while (ReadFile(okunan, tampon + dolu, sizeof tampon - dolu, &okunanBayt, nullptr) && okunanBayt > 0) {
        dolu += static_cast<int>(okunanBayt);
        int bas = 0;
        for (int j = 0; j < dolu; ++j) {
            if (tampon[j] != '\n') continue;
            satiriIlet(kurulum, tampon + bas, j - bas);
            bas = j + 1;
        }
        if (bas == 0 && dolu == static_cast<int>(sizeof tampon)) {
            satiriIlet(kurulum, tampon, dolu);
            dolu = 0;
            continue;
        }
        for (int j = bas; j < dolu; ++j) tampon[j - bas] = tampon[j];
        dolu -= bas;
    }
    if (dolu > 0) satiriIlet(kurulum, tampon, dolu);
    CloseHandle(okunan);

    DWORD kod = 1;
    if (WaitForSingleObject(surec.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(surec.hProcess, &kod)) {
        hatayiYaz(kurulum, L"wait", program, GetLastError());
        kod = 1;
    }
    CloseHandle(surec.hProcess);
    if (kod == 0) return ERROR_SUCCESS;
    return kod == alphacamAcikKodu ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
}
