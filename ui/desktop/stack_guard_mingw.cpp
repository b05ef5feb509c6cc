// The stack protector's guard for the Windows program, in place of libssp's. GCC's
// -fstack-protector code keeps __stack_chk_guard in every protected frame and calls
// __stack_chk_fail when it finds it overwritten. mingw-w64 takes both from libssp-0.dll, whose
// set-up asks the RSA crypto provider for the guard (CryptAcquireContext), and that loads three
// crypto DLLs at every start, a noticeable part of the start-up under wine. RtlGenRandom gives the
// same random bytes from DLLs the program has loaded already. Defined here, in the program
// itself, the two symbols leave libssp-0.dll out of its imports.
#include <cstdint>
#include <windows.h>
// After windows.h.
#include <ntsecapi.h>

extern "C" {

// Until the constructor below has run, a fixed value, as libssp has one before its set-up.
std::uintptr_t __stack_chk_guard = 0x2b992ddfa23249d6u;

[[noreturn]] void __stack_chk_fail() {
    // __fastfail: the process ends at once, without running anything of the damaged one.
    asm volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE));
    __builtin_unreachable();
}
}

namespace {

// Runs among the program's static constructors, called by the C run-time's start-up code, which
// has no guarded frame: no frame that holds the old guard is live when it changes.
[[gnu::constructor, gnu::no_stack_protector]] void setGuard() {
    std::uintptr_t guard = 0;
    if (RtlGenRandom(&guard, sizeof guard) && guard != 0) {
        __stack_chk_guard = guard;
    }
}

} // namespace
