// How the process ends when it cannot go on, and what it does first so that no
// box ever waits for someone to answer it.
#pragma once

#include <cstddef>

namespace vornik {

// First thing in every process (the elevated copy does not inherit it): Windows
// shows no box for a critical error or a crash, and the C runtime writes its
// messages (abort) to standard error instead of a box.
void surecAyarla();

// Sets aside where sonlandir() writes: the log file, by its extended-length path
// (none when empty), and standard output when the run is silent.
void acilCikisYeri(const wchar_t* logYolu, size_t uzunluk, bool sessiz);
// The log, once it is open: written through this handle rather than its path.
void acilCikisLogu(void* logTutamaci);

// Ends the process at once with the exit code for an internal error, after
// writing the run's last lines where set aside; it allocates nothing, as memory
// may be what ran out.
[[noreturn]] void sonlandir();

}  // namespace vornik
