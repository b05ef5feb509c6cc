// The Windows program's stack protector with the guard of its own
// (ui/desktop/stack_guard_mingw.cpp): a protected frame whose guard is overwritten ends the process
// at once with STATUS_STACK_BUFFER_OVERRUN, every start draws a new guard, and libssp-0.dll is not
// loaded. The test starts itself again for each case, as it cannot outlive its own overflow.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

// A protected frame: it holds an array.
[[gnu::noinline]] void copy(const char* text) {
    char buffer[8];
    std::strcpy(buffer, text);
    std::puts(buffer);
}

// Runs this program again with the arguments given; its exit code.
DWORD runSelf(const std::string& arguments) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = std::string("\"") + self + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 0xffffffffu;
    }
    // A process that did not end at once (a debugger, an error box) is a failure too.
    DWORD code = 0xffffffffu;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "copy" && argc > 2) {
        copy(argv[2]);
        return 0;
    }
    if (mode == "guard") {
        // The guard folded into an exit code; two starts that drew the same guard are unlikely.
        return static_cast<int>(static_cast<DWORD>(__stack_chk_guard ^ (__stack_chk_guard >> 32)));
    }

    // The cases' crashes open no error box or debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    int failures = 0;
    const auto expect = [&failures](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        failures += ok ? 0 : 1;
    };
    expect(runSelf("copy short") == 0, "a copy that fits returns");
    const DWORD overflow = runSelf("copy " + std::string(64, 'x'));
    std::printf("exit code after the overflow: 0x%08lx\n", overflow);
    expect(overflow == STATUS_STACK_BUFFER_OVERRUN, "an overflow ends the process at once");
    expect(runSelf("guard") != runSelf("guard"), "every start draws a new guard");
    expect(GetModuleHandleA("libssp-0.dll") == nullptr, "libssp-0.dll is not loaded");
    return failures == 0 ? 0 : 1;
}
