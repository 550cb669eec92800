#include "search/SearchDialogs.h"

#include <memory>
#include <utility>

namespace erp::search {

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;
TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

void createSearchDialogs() {
    auto dialog7 = std::make_unique<TF_PesquisaGlobal7>();
    auto dialogXE = std::make_unique<TF_PesquisaGlobalXE>();
    F_PesquisaGlobal7 = dialog7.release();
    F_PesquisaGlobalXE = dialogXE.release();
}

void releaseSearchDialogs() {
    delete std::exchange(F_PesquisaGlobal7, nullptr);
    delete std::exchange(F_PesquisaGlobalXE, nullptr);
}

} // namespace erp::search
