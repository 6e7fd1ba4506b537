// libstdc++'s default terminate handler demangles the type name of an uncaught
// exception, which links a demangler and a printf engine into the executable
// (about 60 KB). Nothing in the installer throws; should the runtime ever do so
// (memory exhausted), ending at once is all that is left to do.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
