#pragma once

#include "search/PesquisaGlobal.h"

namespace erp::search {

// The library-wide search dialogs; null outside the library's life.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

// Start-up, right after Global_Library, whose connection the dialogs run their statements on
// (a DatabaseError, and no dialog, when it does not exist yet): F_PesquisaGlobal7, then
// F_PesquisaGlobalXE.
void createSearchDialogs();

// LibExit, before Global_Library: F_PesquisaGlobal7, then F_PesquisaGlobalXE; each reference
// is cleared before its dialog is destroyed.
void releaseSearchDialogs();

} // namespace erp::search
