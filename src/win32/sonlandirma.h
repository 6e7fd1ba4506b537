// How the process ends when it cannot go on, and what it does first so that no
// box ever waits for someone to answer it.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>

#include "../sistem.h"

namespace vornik {

// First thing in every process (the elevated copy does not inherit it): Windows
// shows no box for a critical error or a crash, and the C runtime writes its
// messages (abort) to standard error instead of a box. Also sets aside the account
// the process runs as.
void surecAyarla();
// Whether the process runs as SYSTEM (LocalSystem).
bool sistemHesabi();

// An extended-length path (\\?\..., \\.\...) turned, in place, into NT's form
// (\??\...); any other path is left as it is.
void ntBiciminde(wchar_t* yol, size_t uzunluk);
// STATUS_OPLOCK_BREAK_IN_PROGRESS, a success code.
inline constexpr NTSTATUS durumOPLOCK_KIRILIYOR = 0x108;
// The program's own error (a customer code): the log's folder is not one where
// the user whose rights were raised may create files.
inline constexpr NTSTATUS durumKULLANICI_KLASORU_DEGIL = static_cast<NTSTATUS>(0xE0000001L);
// Opens the log at yol (NT's form, uzunluk characters) to append, allocating
// nothing: its folder as the path leads, the file by its name in that folder, as
// itself, without waiting for another process's oplock on it. A link, a second
// name, or a file this open did not make whose owner is neither this run's
// account, SYSTEM nor the Administrators is refused (STATUS_ACCESS_DENIED); so is
// a file another process still holds an oplock on after a short retry (about a
// second): durumOPLOCK_KIRILIYOR with no handle. With LogKurali::kullaniciKlasoru,
// a folder where the unelevated token linked to this process's may not create
// files (AccessCheck on the folder held) is refused: durumKULLANICI_KLASORU_DEGIL.
// With LogKurali::yalnizYoneticiler, a file it makes gets yoneticiGuvenligi(false).
// *dosya is the handle on success, else null.
NTSTATUS logAc(const wchar_t* yol, size_t uzunluk, LogKurali kural, HANDLE* dosya);
// A DACL of its own, not inherited: SYSTEM and the Administrators full control,
// nobody else; for a folder, inherited by what is made in it. Self-relative, laid
// out as Windows reads it, made without allocating.
PSECURITY_DESCRIPTOR yoneticiGuvenligi(bool klasor);

// Sets aside where sonlandir() writes: the log file, by its extended-length path
// (none when empty), opened as logAc does (with kural), and standard output when
// the run is silent.
void acilCikisYeri(const wchar_t* logYolu, size_t uzunluk, bool sessiz, LogKurali kural);
// The log, once it is open: written through this handle rather than its path.
void acilCikisLogu(void* logTutamaci);

// Ends the process at once with the exit code for an internal error, after
// writing the run's last lines where set aside; it allocates nothing, as memory
// may be what ran out.
[[noreturn]] void sonlandir();

}  // namespace vornik
