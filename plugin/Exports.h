#pragma once

// The library's outward face: the entry points the host ERP calls, in the argument order and
// types it calls them with. On 32-bit Windows they use the host's stdcall convention and keep
// their undecorated names through exports.def.

#include <stdint.h>

#if defined(_WIN32)
#define ERP_EXPORT __declspec(dllexport)
#if !defined(_WIN64)
#define ERP_CALL __stdcall
#else
#define ERP_CALL
#endif
#else
#define ERP_EXPORT __attribute__((visibility("default")))
#define ERP_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Takes the connection settings (a zero-terminated text of NAME=VALUE lines in the system's
// 8-bit code page) and opens the database connection. The first two arguments are ignored.
ERP_EXPORT void ERP_CALL DBSyncXE(uintptr_t ignored1, uintptr_t ignored2, const char* settings);

// Sets the current company of the database connection.
ERP_EXPORT void ERP_CALL SetEmpresa(double codigo_empresa);

// Opens a console; only the low byte of `modal` counts (nonzero = modal). The first argument
// is ignored.
ERP_EXPORT void ERP_CALL Ex_F_RConsoleDivergenciasCompras(uintptr_t ignored, uintptr_t modal);

// Releases everything the library holds; the host unloads it afterwards.
ERP_EXPORT void ERP_CALL LibExit(void);

// The message of the last entry point that failed, as zero-terminated UTF-8; empty after a
// call that succeeded. The text stays valid until the next call into the library.
ERP_EXPORT const char* ERP_CALL LibLastError(void);

#ifdef __cplusplus
}
#endif
